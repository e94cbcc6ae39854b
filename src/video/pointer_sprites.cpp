/*
 * Builds two pointer shapes from formulas rather than stored bitmaps. PointerSpriteFor picks a
 * sprite number, and PointerPixel bounds-checks a position and asks the matching shape function.
 * DrawPointer stamps the 32 x 32 result into the frame buffer. Shape functions return 1 for the
 * body, 2 for its outline and 0 for transparent.
 */
#include "video/pointer_sprites.h"

#include <cstdlib>

namespace korvanta {
namespace {

// A ring with a cross through it: white lines with black edges.
int SightPixel(int x, int y) {
    int dx = x - 16, dy = y - 16;
    int distance = dx * dx + dy * dy;
    // Squared distances avoid a square root, so the ring covers radii 10 to 12.
    bool ring = distance >= 10 * 10 && distance <= 12 * 12;
    // abs(dx) <= 0 means dx == 0, so the arms are one pixel wide and reach 14, leaving a gap of
    // radius 2 at the centre.
    bool cross = (std::abs(dx) <= 0 && std::abs(dy) <= 14 && std::abs(dy) >= 3) ||
                 (std::abs(dy) <= 0 && std::abs(dx) <= 14 && std::abs(dx) >= 3);
    if (ring || cross) return 1;
    // The outline bands are tested only after the body returned, so a body pixel never becomes
    // outline.
    bool ringEdge = distance >= 9 * 9 && distance <= 13 * 13;
    bool crossEdge = (std::abs(dx) <= 1 && std::abs(dy) <= 15 && std::abs(dy) >= 2) ||
                     (std::abs(dy) <= 1 && std::abs(dx) <= 15 && std::abs(dx) >= 2);
    return ringEdge || crossEdge ? 2 : 0;
}

// An upward triangle under the paddle's position, with a black edge.
int MarkerPixel(int x, int y) {
    int dx = std::abs(x - 16), row = y - 16;
    // For rows 1 to 12 below the centre the half-width is row / 2, so row 6 spans dx 0 to 3, seven
    // pixels.
    if (row >= 1 && row <= 12 && dx <= row / 2) return 1;
    if (row >= 0 && row <= 13 && dx <= row / 2 + 1) return 2;
    return 0;
}

}  // namespace

int PointerSpriteFor(int extDeviceSelection) {
    switch (extDeviceSelection) {
        case 3:
        case 8: return 1;
        case 7: return 2;
        default: return 0;
    }
}

int PointerPixel(int sprite, int x, int y) {
    if (x < 0 || y < 0 || x >= kPointerSize || y >= kPointerSize) return 0;
    if (sprite == 1) return SightPixel(x, y);
    if (sprite == 2) return MarkerPixel(x, y);
    return 0;
}

void DrawPointer(uint8_t* frameBuffer, int sprite, int x, int y, int valueBase) {
    int left = x - kPointerSize / 2, top = y - kPointerSize / 2;
    for (int row = 0; row < kPointerSize; ++row) {
        int line = top + row;
        if (line < 0 || line >= 240) continue;
        for (int column = 0; column < kPointerSize; ++column) {
            int pixel = PointerPixel(sprite, column, row);
            int at = left + column;
            // Transparent pixels leave the buffer alone; with valueBase 4 the body writes 5 and
            // the outline 6.
            if (pixel && at >= 0 && at < 256) frameBuffer[line * 256 + at] = static_cast<uint8_t>(pixel + valueBase);
        }
    }
}

}  // namespace korvanta
