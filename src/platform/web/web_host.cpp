#include "platform/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>

#include "text/strings.h"
#include "ui/dialog_texts.h"
#include "video/colour_table.h"
#include "video/display.h"

namespace korvanta {
namespace {

// Axes as the system reports a joystick's: 0 to 65535 with the centre in the
// middle, so the pads' centre rule reads gamepads like joysticks.
constexpr int32_t kAxisRange = 65535;

EM_JS(int, ConfirmBox, (const char* text), { return window.confirm(UTF8ToString(text)) ? 1 : 0; });
EM_JS(void, SetPageTitle, (const char* text), { document.title = UTF8ToString(text); });

// The standard gamepad layout: 0 bottom (A), 1 right (B), 2 left, 3 top,
// 8 back (Select), 9 start, 12-15 the direction pad.
bool Pressed(const EmscriptenGamepadEvent& pad, int button) {
    return button < pad.numButtons && pad.digitalButton[button];
}

// Gamepad 1 or 2 (numbers 0 and 1) as it is now; false when not connected.
bool SamplePad(int number, EmscriptenGamepadEvent& pad) {
    return number >= 0 && number < 2 && emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS &&
           emscripten_get_gamepad_status(number, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected;
}

int32_t Axis(const EmscriptenGamepadEvent& pad, int axis, int minus, int plus) {
    double value = axis < pad.numAxes ? pad.axis[axis] : 0;
    int32_t position = static_cast<int32_t>((value + 1) * 0.5 * kAxisRange + 0.5);
    if (Pressed(pad, minus)) position = 0;
    if (Pressed(pad, plus)) position = kAxisRange;
    return std::clamp<int32_t>(position, 0, kAxisRange);
}

}  // namespace

bool WebHost::ShowMessage(std::string_view text, MessageKind kind) {
    std::string message(text);
    if (kind == MessageKind::Question) return ConfirmBox(message.c_str()) != 0;
    std::fprintf(stderr, "korvanta: %s\n", message.c_str());
    notices.push_back({message, kind});
    return true;
}

void WebHost::SetWindowTitle(std::string_view title) { SetPageTitle(std::string(title).c_str()); }

uint32_t WebHost::Milliseconds() {
    return steady_ ? steadyNow_ : static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

bool WebHost::StartTimer(uint32_t periodMs, bool periodic) {
    timer_.Start(Milliseconds(), periodMs, periodic);
    return true;
}

bool WebHost::GetJoystickCaps(int number, JoystickCaps& caps) {
    EmscriptenGamepadEvent pad{};
    if (!SamplePad(number, pad)) return false;
    caps = JoystickCaps{0, kAxisRange, 0, kAxisRange};
    return true;
}

bool WebHost::ReadJoystick(int number, JoystickPosition& position) {
    EmscriptenGamepadEvent pad{};
    if (!SamplePad(number, pad)) return false;
    position.x = Axis(pad, 0, 14, 15);
    position.y = Axis(pad, 1, 12, 13);
    // Buttons 1-4 as a joystick numbers them: B, A, Select, Start.
    static constexpr int kButtons[] = {0, 1, 8, 9, 2, 3};
    position.buttons = 0;
    for (int i = 0; i < 6; ++i)
        if (Pressed(pad, kButtons[i])) position.buttons |= 1u << i;
    return true;
}

void WebHost::PresentFrame(const Display& display, const Ppu& ppu) {
    if (!convertPictures) return;
    picture_.resize(static_cast<size_t>(kPictureWidth) * kShownHeight);
    display.ConvertPicture(ppu, picture_.data());
    pictureChanged_ = true;
}

}  // namespace korvanta
