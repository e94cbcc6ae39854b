/*
 * Fills the sound dialog from the mixer's settings, the APU channel mask and the device state.
 * Channel changes are written to the APU at once. OK closes the device, stores clamped settings
 * and reopens it if output is ticked, and Cancel restores the opening mask.
 */
#include "ui/sound_dialog.h"

#include <algorithm>

#include "core/console.h"
#include "text/strings.h"

namespace korvanta {

SoundDialog::SoundDialog(Console& console) : console_(console), originalMask_(console.apu.channelMask) {
    const SoundSettings& s = console.soundOut.Settings();
    auto rate = std::find(SoundSettings::kRates.begin(), SoundSettings::kRates.end(), s.samplingRate);
    // A rate off the list selects the first entry.
    rateIndex = rate == SoundSettings::kRates.end() ? 0 : static_cast<int>(rate - SoundSettings::kRates.begin());
    mask = originalMask_;
    volume = s.mmVolume;
    output = console.soundOut.IsOpen();
    noReverb = s.noReverb;
    directSound = s.useDirectSound;
    bufferSize = s.bufferSize;
}

std::vector<std::string> SoundDialog::RateTexts() {
    std::vector<std::string> texts;
    for (int32_t rate : SoundSettings::kRates) {
        std::string digits = std::to_string(rate);
        // A comma is inserted before the last three digits, so 44100 becomes "44,100Hz 8Bits".
        if (digits.size() > 3) digits.insert(digits.size() - 3, ",");
        texts.push_back(digits + "Hz 8Bits");
    }
    return texts;
}

void SoundDialog::SetChannel(int channel, bool on) {
    // Channels outside 0–5 are ignored, so a bad control id cannot touch higher mask bits.
    if (channel < 0 || channel >= kChannels) return;
    mask = static_cast<uint8_t>(on ? mask | 1u << channel : mask & ~(1u << channel));
    console_.apu.channelMask = mask;
}

void SoundDialog::Ok(Host& host) {
    // The device is closed first, so the new settings take effect when it is reopened.
    console_.soundOut.Close();
    SoundSettings s = console_.soundOut.Settings();
    // Every value is clamped into its allowed range before storing, so an out-of-range index or
    // slider value cannot reach the settings.
    s.samplingRate = SoundSettings::kRates[std::clamp(rateIndex, 0, static_cast<int>(SoundSettings::kRates.size()) - 1)];
    s.mmVolume = std::clamp(volume, 0, SoundSettings::kMaxVolume);
    s.noReverb = noReverb;
    s.bufferSize = std::clamp(bufferSize, 1, SoundSettings::kMaxBufferSize);
    console_.soundOut.SetSettings(s);
    console_.apu.channelMask = mask;
    if (output && console_.soundOut.Open() != 0) ShowStringMessage(host, MessageKind::Error, kStrPcmDeviceFailed);
}

// This undoes the live changes made by SetChannel.
void SoundDialog::Cancel() { console_.apu.channelMask = originalMask_; }

}  // namespace korvanta
