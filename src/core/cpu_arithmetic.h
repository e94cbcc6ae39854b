// The arithmetic of ADC, SBC and the compares over the Cpu's run-time
// registers: C as 0 or 1, N and Z as the result byte `nz`, V in `p`. Shared
// by the Cpu's loop and the loops it runs in batches, so both compute alike.
#pragma once
#include <cstdint>

#include "core/force_inline.h"

namespace korvanta {

constexpr uint8_t kFlagOverflow = 0x40;

// No decimal mode: D never changes the sum.
KORVANTA_INLINE inline void AddWithCarry(uint8_t v, uint8_t& a, uint32_t& c, uint32_t& nz, uint8_t& p) {
    uint32_t sum = a + v + c;
    p = static_cast<uint8_t>((p & ~kFlagOverflow) | (((a ^ sum) & (v ^ sum) & 0x80) >> 1));
    c = sum >> 8;
    nz = a = static_cast<uint8_t>(sum);
}

KORVANTA_INLINE inline void Compare(uint8_t reg, uint8_t v, uint32_t& c, uint32_t& nz) {
    c = reg >= v;
    nz = static_cast<uint8_t>(reg - v);
}

}  // namespace korvanta
