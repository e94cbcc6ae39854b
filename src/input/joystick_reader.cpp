/*
 * Wraps one host joystick. Create reads the axis limits and sets the centre, either from the
 * calibration or from half the range. Poll stores the position relative to the axis minimums and
 * the buttons, and clears the autoshot buttons during held phases. MapButtons then turns those
 * stored values into pad buttons.
 */
#include "input/joystick_reader.h"

#include "host/host.h"

namespace korvanta {

std::unique_ptr<JoystickReader> JoystickReader::Create(Host& host, int number, const JoystickCalibration& centre) {
    if (number < 0 || number >= host.JoystickCount()) return nullptr;
    std::unique_ptr<JoystickReader> reader(new JoystickReader(host, number));
    if (!reader->ReadCaps()) return nullptr;
    // A stored centre of 0 means none: an xRange of 65535 gives a centre of 32767.
    reader->centreX_ = centre.x != 0 ? centre.x : reader->xRange_ / 2;
    reader->centreY_ = centre.y != 0 ? centre.y : reader->yRange_ / 2;
    // Until the first successful poll the stick stands at the centre, so a
    // joystick that never answers gives no direction.
    reader->x_ = reader->centreX_;
    reader->y_ = reader->centreY_;
    return reader;
}

bool JoystickReader::ReadCaps() {
    JoystickCaps caps;
    if (!host_.GetJoystickCaps(number_, caps)) return false;
    xMin_ = caps.xMin;
    yMin_ = caps.yMin;
    xRange_ = caps.xMax - caps.xMin;
    yRange_ = caps.yMax - caps.yMin;
    return true;
}

bool JoystickReader::Poll(const KeyConfig& config) {
    JoystickPosition position;
    if (!host_.ReadJoystick(number_, position)) return false;
    x_ = position.x - xMin_;
    y_ = position.y - yMin_;
    buttons_ = position.buttons;
    // During a held phase, the configured masks of the autoshot buttons are cleared from the
    // button bits.
    if (autoshot_.Holds()) {
        for (int b = 0; b < 4; ++b)
            if (config.autoshot[kAutoshotJoystick1 + number_][b])
                buttons_ &= ~static_cast<uint32_t>(config.joyButtons[number_][b]);
    }
    autoshot_.Advance(config.autoshotSpeed);
    return true;
}

void JoystickReader::MapButtons(const KeyConfig& config, PadButtons& buttons) const {
    for (int b = 0; b < 4; ++b) buttons[b] = (buttons_ & static_cast<uint32_t>(config.joyButtons[number_][b])) ? 1 : 0;
    int64_t x = x_, y = y_;
    // With a centre of 32767, Left is below 16383 and Right above 131068 / 3 = 43689. The 64-bit
    // product keeps 4 × centre from overflowing.
    buttons[kPadLeft] = x < centreX_ / 2 ? 1 : 0;
    buttons[kPadRight] = x > 4 * int64_t{centreX_} / 3 ? 1 : 0;
    buttons[kPadUp] = y < centreY_ / 2 ? 1 : 0;
    buttons[kPadDown] = y > 4 * int64_t{centreY_} / 3 ? 1 : 0;
}

bool JoystickReader::Calibrate() {
    JoystickPosition position;
    if (!host_.ReadJoystick(number_, position)) return false;
    // Stored relative to the minimums, like the positions Poll takes.
    centreX_ = position.x - xMin_;
    centreY_ = position.y - yMin_;
    return true;
}

}  // namespace korvanta
