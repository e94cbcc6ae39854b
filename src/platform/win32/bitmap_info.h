// The description of a top-down 32-bit picture, as the drawing code hands
// the converted frame to GDI and the window shot reads the screen back.
#pragma once
#include <windows.h>

namespace korvanta {

inline BITMAPINFO TopDownBitmap(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace korvanta
