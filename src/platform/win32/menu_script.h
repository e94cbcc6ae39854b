// Menu 103 as resource-script text in the current language, made from the
// portable menu tree (empty while the program has none).
#pragma once
#include <string>

namespace korvanta {

std::string MenuScript();

}  // namespace korvanta
