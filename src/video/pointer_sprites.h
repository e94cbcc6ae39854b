// The pointers drawn over the picture in full screen, where the system's
// cursor is hidden: the light gun's and the tablet's sight (sprite 1) and
// the paddle's marker (sprite 2). 32 x 32 pixels, two bits per pixel like
// the overlay font, centred on the mouse's picture position.
#pragma once
#include <cstdint>

namespace korvanta {

inline constexpr int kPointerSize = 32;

// The sprite of an ExtDeviceSelection: 1 for the Optical Gun (3) and the
// Oekakids tablet (8), 2 for the Arkanoid paddle (7), 0 for none.
int PointerSpriteFor(int extDeviceSelection);

// Pixel value 0-3 of sprite 1 or 2 at (x, y); 0 outside or for no sprite.
int PointerPixel(int sprite, int x, int y);

// Draws the sprite centred on (x, y) of a 256 x 240 FrameBuffer, clipped;
// nonzero pixels become value + `valueBase` (the overlay colours).
void DrawPointer(uint8_t* frameBuffer, int sprite, int x, int y, int valueBase);

}  // namespace korvanta
