// The sound dialog (109): the output rate, the six channel boxes, volume,
// sound output on or off, reverb, and the buffer size. The channel boxes
// act at once, so the change is heard while the dialog is open; Cancel puts
// the mask back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace korvanta {

class Console;
class Host;

// Control ids of template 109.
enum SoundControl : int {
    kSoundRate = 1100,
    kSoundChannel0 = 1101,  // 1101-1106: square 1, square 2, triangle, noise, PCM, external
    kSoundVolume = 1107,
    kSoundOutput = 1108,
    kSoundNoReverb = 1109,
    kSoundDirectSound = 1110,
    kSoundBufferSize = 1111,
};

class SoundDialog {
public:
    static constexpr int kChannels = 6;
    static constexpr int kVolumeStep = 16;  // slider ticks and page
    static constexpr int kBufferStep = 10;

    // Filled from the mixer's settings, the channel mask and the device.
    explicit SoundDialog(Console& console);

    // "8,000Hz 8Bits" ... one per offered rate.
    static std::vector<std::string> RateTexts();

    bool Channel(int channel) const { return mask & (1u << channel); }
    void SetChannel(int channel, bool on);
    // The DirectSound box only shows its value.
    static constexpr bool DirectSoundEnabled() { return false; }

    // OK: the device is closed, the values taken over and, with the output
    // box ticked, the device opened again; when it does not open, "Cannot
    // initiallize PCM device" is shown. The dialog closes either way.
    void Ok(Host& host);
    // Cancel: the mask as it was when the dialog opened.
    void Cancel();

    int rateIndex = 3;
    uint8_t mask = 0x3F;
    int32_t volume = 127;
    bool output = true;
    bool noReverb = true;
    bool directSound = false;
    int32_t bufferSize = 16;

private:
    Console& console_;
    uint8_t originalMask_;
};

}  // namespace korvanta
