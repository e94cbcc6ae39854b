// The program keeps its texts in UTF-8; the system's wide-character calls
// take and give UTF-16.
#pragma once
#include <string>
#include <string_view>

namespace korvanta {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace korvanta
