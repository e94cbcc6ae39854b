// The mouse as the pointing devices see it: the position in picture
// coordinates (the Display maps the window's client position onto the
// 256-pixel-wide picture) and the held buttons.
#pragma once
#include <algorithm>
#include <cstdint>

namespace korvanta {

inline constexpr uint8_t kMouseLeft = 1;
inline constexpr uint8_t kMouseRight = 2;

// The shown picture's size in picture coordinates.
inline constexpr int32_t kPictureWidth = 256;
inline constexpr int32_t kPictureShownHeight = 224;

// A position clipped to the shown picture: beyond the window's picture (the
// menu bar, the margins in full screen) the pointer stays on its edge.
inline void ClipToPicture(int32_t& x, int32_t& y) {
    x = std::clamp<int32_t>(x, 0, kPictureWidth - 1);
    y = std::clamp<int32_t>(y, 0, kPictureShownHeight - 1);
}

struct MouseState {
    int32_t x = 0, y = 0;
    uint8_t buttons = 0;  // kMouseLeft | kMouseRight

    // A button message of the main window.
    void SetButton(uint8_t button, bool down) {
        buttons = static_cast<uint8_t>(down ? buttons | button : buttons & ~button);
    }
};

}  // namespace korvanta
