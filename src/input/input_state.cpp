#include "input/input_state.h"

#include <cstring>

#include "host/host.h"

namespace korvanta {

void AutoshotClock::Advance(int32_t speed) {
    counter = (counter + 1) % (speed < 1 ? 1 : speed);
    if (counter == 0) phase ^= 1;
}

void InputState::PollKeySets(Host& host, const KeyConfig& config) {
    for (int set = 0; set < 2; ++set)
        for (int b = 0; b < kPadButtons; ++b) raw[set][b] = host.IsKeyDown(config.keys[set][b]) ? 1 : 0;
}

const PadButtons& InputState::ApplyAutoshot(int keySet, const KeyConfig& config) {
    AutoshotClock& clock = autoshot[keySet];
    const auto& autoshotButtons = config.autoshot[kAutoshotKeySet1 + keySet];
    // Without autoshot buttons, or in a held phase of the clock, the keys
    // pass as they are: one eight-byte copy on every frame of most games.
    uint64_t anyAutoshot;
    std::memcpy(&anyAutoshot, autoshotButtons.data(), sizeof anyAutoshot);
    if (anyAutoshot == 0 || !clock.Holds()) {
        afterAutoshot[keySet] = raw[keySet];
    } else {
        for (int b = 0; b < kPadButtons; ++b) afterAutoshot[keySet][b] = autoshotButtons[b] ? 0 : raw[keySet][b];
    }
    clock.Advance(config.autoshotSpeed);
    return afterAutoshot[keySet];
}

void InputState::NoteKeyMessage(KeyMessage message, int32_t virtualKey) {
    // Code 0 is no key: hosts send it for keys they have no code for, and
    // devices use it for positions no key is assigned to.
    if (virtualKey <= 0 || virtualKey >= static_cast<int32_t>(keyDown.size())) return;
    keyDown[virtualKey] = message == KeyMessage::Down ? 1 : 0;
}

}  // namespace korvanta
