#include "ppu/chr_decode.h"

#include <array>
#include <cstring>

namespace korvanta {
namespace {

// A plane byte spread to one byte per pixel, leftmost pixel first: bit 7
// becomes byte 0. Both planes are looked up and combined eight pixels at a
// time; the bytes hold 0 or 1, so shifting the whole word cannot carry
// from one pixel into the next.
constexpr std::array<std::array<uint8_t, 8>, 256> kSpread = [] {
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (int value = 0; value < 256; ++value)
        for (int x = 0; x < 8; ++x) table[value][x] = static_cast<uint8_t>((value >> (7 - x)) & 1);
    return table;
}();

}  // namespace

void DecodeChrRow(const uint8_t* raw, uint8_t* decoded, uint32_t offset) {
    uint32_t tile = (offset >> 4) & 63;
    uint32_t row = offset & 7;
    uint64_t low, high;
    std::memcpy(&low, kSpread[raw[tile * 16 + row]].data(), 8);
    std::memcpy(&high, kSpread[raw[tile * 16 + 8 + row]].data(), 8);
    uint64_t pixels = low | high << 1;
    std::memcpy(decoded + tile * 64 + row * 8, &pixels, 8);
}

void DecodeChrPage(const uint8_t* raw, uint8_t* decoded) {
    for (uint32_t tile = 0; tile < 64; ++tile)
        for (uint32_t row = 0; row < 8; ++row) DecodeChrRow(raw, decoded, tile * 16 + row);
}

}  // namespace korvanta
