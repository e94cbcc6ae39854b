#include "ui/keys_dialog.h"

#include <bit>

#include "input/ext_devices.h"
#include "input/input_system.h"
#include "input/key_name.h"
#include "text/strings.h"

namespace korvanta {
namespace {

constexpr uint32_t kExtNames = 10300;
constexpr uint32_t kExtNotes = 10400;
constexpr int kJoystickButtons = 16;

std::string Text(uint32_t id) {
    const char* text = GetString(id);
    return text ? text : "";
}

}  // namespace

KeysDialog::KeysDialog(const KeyConfig& config, int selection) : draft(config), extSelection(selection) {
    if (extSelection < 0 || extSelection >= kExtDeviceSelections) extSelection = 0;
}

void KeysDialog::StartCapture(KeyCapture target) {
    capture_ = target;
    captureRow_ = 0;
    if (target == KeyCapture::Shortcuts) pendingShortcuts_.fill(true);
    if (target == KeyCapture::Set1 || target == KeyCapture::Set2) pending_[target == KeyCapture::Set2].fill(true);
}

int32_t* KeysDialog::CaptureSlot(KeyCapture target, int row) {
    switch (target) {
        case KeyCapture::Set1: return &draft.keys[0][kCaptureOrder[row]];
        case KeyCapture::Set2: return &draft.keys[1][kCaptureOrder[row]];
        case KeyCapture::Shortcuts:
            return row < kShortcutCount ? &draft.shortcuts[row]
                   : row == kShortcutCount ? &draft.rewindKey
                                           : &draft.frameAdvanceKey;
        default: return nullptr;
    }
}

bool KeysDialog::KeyPressed(int32_t virtualKey) {
    if (capture_ == KeyCapture::None) return false;
    *CaptureSlot(capture_, captureRow_) = virtualKey;
    if (capture_ == KeyCapture::Shortcuts) {
        pendingShortcuts_[captureRow_] = false;
    } else {
        pending_[capture_ == KeyCapture::Set2][captureRow_] = false;
    }
    int rows = capture_ == KeyCapture::Shortcuts ? kShortcutRows : kPadButtons;
    if (++captureRow_ >= rows) capture_ = KeyCapture::None;
    return true;
}

std::string KeysDialog::KeyText(KeyCapture target, int row) const {
    switch (target) {
        case KeyCapture::Set1:
        case KeyCapture::Set2: {
            int set = target == KeyCapture::Set2;
            return pending_[set][row] ? std::string() : KeyName(draft.keys[set][kCaptureOrder[row]]);
        }
        case KeyCapture::Shortcuts: {
            const int32_t key = row < kShortcutCount    ? draft.shortcuts[row]
                                : row == kShortcutCount ? draft.rewindKey
                                                        : draft.frameAdvanceKey;
            return pendingShortcuts_[row] ? std::string() : KeyName(key);
        }
        default: return {};
    }
}

int KeysDialog::JoystickPosition(int joystick, int button) const {
    uint32_t mask = static_cast<uint32_t>(draft.joyButtons[joystick][button]);
    if (!std::has_single_bit(mask) || mask > 0x8000) return -1;
    return std::countr_zero(mask);
}

void KeysDialog::SetJoystickPosition(int joystick, int button, int position) {
    if (position < 0 || position >= kJoystickButtons) return;
    draft.joyButtons[joystick][button] = 1 << position;
}

std::vector<std::string> KeysDialog::JoystickButtonNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= kJoystickButtons; ++i) names.push_back(FormatString(10600, i));
    return names;
}

std::vector<std::string> KeysDialog::KeySetNames() {
    return {Text(10601), FormatString(10602, 1), FormatString(10602, 2)};
}

std::vector<std::string> KeysDialog::JoystickNames() {
    return {Text(10601), FormatString(10603, 1), FormatString(10603, 2)};
}

std::vector<std::string> KeysDialog::ExtDeviceNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kExtDeviceSelections; ++i) names.push_back(Text(kExtNames + i));
    return names;
}

std::string KeysDialog::ExtDeviceNote(int position) { return Text(kExtNotes + position); }

std::vector<std::string> KeysDialog::SpeedNames() { return {Text(10700), Text(10701)}; }

void KeysDialog::Detail(InputSystem& input) const { input.ShowExtDeviceSettings(extSelection); }

void KeysDialog::Ok(KeyConfig& config, InputSystem& input) const {
    config = draft;
    input.RebuildDevices(extSelection);
}

}  // namespace korvanta
