// The device volume applied to the samples themselves, for wave outputs whose
// system offers no volume of their own (the SDL audio queue).
#pragma once
#include <cstdint>

namespace korvanta {

// Scales 8-bit unsigned mono samples in place around the silence level 128
// by a volume in the form WaveOutput::SetVolume takes (left channel in the
// low 16 bits, $FFFF full).
inline void ApplyWaveVolume(uint8_t* samples, uint32_t length, uint32_t volume) {
    int32_t level = static_cast<int32_t>(volume & 0xFFFF);
    if (level == 0xFFFF) return;
    for (uint32_t i = 0; i < length; ++i) {
        int32_t centred = static_cast<int32_t>(samples[i]) - 128;
        samples[i] = static_cast<uint8_t>(128 + centred * level / 0xFFFF);
    }
}

}  // namespace korvanta
