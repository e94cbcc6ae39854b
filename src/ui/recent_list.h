// The recent files and recent folders lists: four entries, the newest first.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace korvanta {

// Puts `path` first: an equal entry (byte comparison) is taken out, the
// others move down and the fourth is dropped.
void AddRecent(std::array<std::string, 4>& list, std::string_view path);

}  // namespace korvanta
