/*
 * Draws both cursor images in code as white pixels on a transparent 32 x 32 grid.
 */
#include "video/cursor_images.h"

namespace korvanta {

std::vector<uint32_t> CursorImage(int id) {
    std::vector<uint32_t> p(kCursorSize * kCursorSize, 0);
    for (int i = 0; i < kCursorSize; ++i) {
        // The gun's row and column 15 run the full width, crossing at the hot spot. Any other id
        // gets a bar over columns 4-27 and rows 13-17.
        if (id == kCursorGun) {
            p[kCursorHotSpot * kCursorSize + i] = p[i * kCursorSize + kCursorHotSpot] = 0xFFFFFF;
        } else if (i >= 4 && i < 28) {
            for (int y = 13; y < 18; ++y) p[y * kCursorSize + i] = 0xFFFFFF;
        }
    }
    return p;
}

}  // namespace korvanta
