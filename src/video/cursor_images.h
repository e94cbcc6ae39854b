// The main window's cursors over the picture: the light gun's cross hair
// (resource 125) and the paddle's bar (resource 138), 32 x 32 pixels of
// 0x00RRGGBB (0 is transparent) with the hot spot in the middle. The
// Windows resources and the Linux program's cursors are made from them.
#pragma once
#include <cstdint>
#include <vector>

namespace korvanta {

inline constexpr int kCursorGun = 125;
inline constexpr int kCursorPaddle = 138;
inline constexpr int kCursorSize = 32;
inline constexpr int kCursorHotSpot = 15;

// The pixels of cursor 125 or 138 (any other id gives the bar's).
std::vector<uint32_t> CursorImage(int id);

}  // namespace korvanta
