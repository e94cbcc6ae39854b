#include "video/colour_table.h"

#include <algorithm>
#include <cstring>

#include "ppu/pixel_ops.h"
#include "ppu/ppu.h"

namespace korvanta {

ColourTable BuildColourTable(const Ppu& ppu, const MasterPalette& master) {
    ColourTable table;
    int sets = std::clamp(ppu.paletteSetCount, 0, 3) + 1;
    int n = 0;
    for (int k = 0; k < sets; ++k)
        for (int i = 0; i < 32; ++i) table.colours[n++] = master[ppu.palette[k][i] & 0x3F];
    for (uint32_t colour : kOverlayColours) table.colours[n++] = colour;
    table.size = n;
    return table;
}

void MarkPaletteSets(Ppu& ppu) {
    // Each line is marked once, with the latest set that covers it: from the
    // last set's first line to the end, then each earlier set up to where
    // the later ones begin.
    int sets = std::clamp(ppu.paletteSetCount, 0, 3);
    int end = kScreenHeight;
    for (int k = sets; k >= 1; --k) {
        int first = std::clamp(ScanlineOf(ppu.paletteSetStart[k]), 0, kScreenHeight);
        if (first >= end) continue;
        MaskPixels(ppu.frameBuffer.data() + static_cast<size_t>(first) * kScreenWidth,
                   static_cast<size_t>(end - first) * kScreenWidth, 31, static_cast<uint8_t>(32 * k));
        end = first;
    }
}

void ConvertShownPicture(const uint8_t* frameBuffer, const ColourTable& table, uint32_t* out) {
    // The colour of every byte value, so a pixel is one lookup, and eight
    // pixels per pass from one 64-bit read: every frame of the libretro core
    // and the web page goes through here.
    std::array<uint32_t, 256> colour;
    for (int value = 0; value < 256; ++value) colour[value] = table.ColourOf(static_cast<uint8_t>(value));
    const uint8_t* source = frameBuffer + kShownFirstLine * kScreenWidth;
    for (int i = 0; i < kScreenWidth * kShownHeight; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, source + i, 8);
        out[i + 0] = colour[eight & 0xFF];
        out[i + 1] = colour[(eight >> 8) & 0xFF];
        out[i + 2] = colour[(eight >> 16) & 0xFF];
        out[i + 3] = colour[(eight >> 24) & 0xFF];
        out[i + 4] = colour[(eight >> 32) & 0xFF];
        out[i + 5] = colour[(eight >> 40) & 0xFF];
        out[i + 6] = colour[(eight >> 48) & 0xFF];
        out[i + 7] = colour[eight >> 56];
    }
}

}  // namespace korvanta
