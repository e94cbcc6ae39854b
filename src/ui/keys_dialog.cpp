/*
 * Holds the key dialog's working copy of the key configuration and its capture state. StartCapture
 * marks every row of a key set or of the shortcuts as waiting, and each KeyPressed writes the key
 * into the next row's slot and clears that row's flag until the last row ends the capture. Waiting
 * rows show no name and count in no clash check, so KeyText, UsedTwice and UsedTwiceQuestion see
 * only keys already given. Ok copies the draft into the caller's config and rebuilds the devices;
 * the static helpers build list texts from string ids.
 */
#include "ui/keys_dialog.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "input/ext_devices.h"
#include "input/input_system.h"
#include "input/key_name.h"
#include "text/strings.h"
#include "ui/dialog_texts.h"

namespace korvanta {
namespace {

// Base string ids: position i of the expansion list reads string kExtNames + i, and its note
// kExtNotes + i.
constexpr uint32_t kExtNames = 10300;
constexpr uint32_t kExtNotes = 10400;
// A joystick button mask holds one bit, for positions 0 to 15.
constexpr int kJoystickButtons = 16;

// A missing string becomes "", so the lists keep their length.
std::string Text(uint32_t id) {
    const char* text = GetString(id);
    return text ? text : "";
}

}  // namespace

KeysDialog::KeysDialog(const KeyConfig& config, int selection) : draft(config), extSelection(selection) {
    // An out-of-range expansion selection falls back to 0.
    if (extSelection < 0 || extSelection >= kExtDeviceSelections) extSelection = 0;
}

void KeysDialog::StartCapture(KeyCapture target) {
    capture_ = target;
    captureRow_ = 0;
    // Only the target's rows are marked waiting; the flags of the other targets are left as they
    // are.
    if (target == KeyCapture::Shortcuts) pendingShortcuts_.fill(true);
    if (target == KeyCapture::Set1 || target == KeyCapture::Set2) pending_[target == KeyCapture::Set2].fill(true);
}

// Set rows go through kCaptureOrder, so row 0 is the Up button; shortcut rows below kShortcutCount
// are the shortcuts, row kShortcutCount is rewind and the next one frame advance.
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
    // Without a capture the key is left for the caller to handle.
    if (capture_ == KeyCapture::None) return false;
    *CaptureSlot(capture_, captureRow_) = virtualKey;
    // Only the row just filled stops waiting.
    if (capture_ == KeyCapture::Shortcuts) {
        pendingShortcuts_[captureRow_] = false;
    } else {
        pending_[capture_ == KeyCapture::Set2][captureRow_] = false;
    }
    // A set capture takes kPadButtons rows and a shortcut capture kShortcutRows; once captureRow_
    // reaches that count the capture stops, so the eighth key of a set ends it.
    int rows = capture_ == KeyCapture::Shortcuts ? kShortcutRows : kPadButtons;
    if (++captureRow_ >= rows) capture_ = KeyCapture::None;
    return true;
}

// Reads the same slots CaptureSlot writes.
int32_t KeysDialog::RowKey(KeyCapture target, int row) const {
    switch (target) {
        case KeyCapture::Set1: return draft.keys[0][kCaptureOrder[row]];
        case KeyCapture::Set2: return draft.keys[1][kCaptureOrder[row]];
        case KeyCapture::Shortcuts:
            return row < kShortcutCount    ? draft.shortcuts[row]
                   : row == kShortcutCount ? draft.rewindKey
                                           : draft.frameAdvanceKey;
        default: return 0;
    }
}

bool KeysDialog::Pending(KeyCapture target, int row) const {
    if (target == KeyCapture::Shortcuts) return pendingShortcuts_[row];
    return pending_[target == KeyCapture::Set2][row];
}

// A set is in use when any pad's padKey entry holds its index, 0 or 1.
bool KeysDialog::SetInUse(int set) const {
    return std::find(draft.padKey.begin(), draft.padKey.end(), set) != draft.padKey.end();
}

// How many buttons of used key sets and shortcuts the key acts as.
int KeysDialog::Uses(int32_t key) const {
    // Key 0 counts no uses, so rows holding 0 never clash.
    if (key == 0) return 0;
    int uses = 0;
    for (int set = 0; set < 2; ++set) {
        // Sets no pad uses are skipped, so their keys add nothing to the count.
        if (!SetInUse(set)) continue;
        KeyCapture target = set == 0 ? KeyCapture::Set1 : KeyCapture::Set2;
        // The row being checked counts itself too, which is why UsedTwice needs more than one use.
        for (int row = 0; row < kPadButtons; ++row) uses += !Pending(target, row) && RowKey(target, row) == key;
    }
    for (int row = 0; row < kShortcutRows; ++row)
        uses += !Pending(KeyCapture::Shortcuts, row) && RowKey(KeyCapture::Shortcuts, row) == key;
    return uses;
}

bool KeysDialog::UsedTwice(KeyCapture target, int row) const {
    if (target == KeyCapture::None || Pending(target, row)) return false;
    // A row of an unused set never clashes, while shortcut rows are always checked.
    if (target != KeyCapture::Shortcuts && !SetInUse(target == KeyCapture::Set2)) return false;
    return Uses(RowKey(target, row)) > 1;
}

std::string KeysDialog::KeyText(KeyCapture target, int row) const {
    if (target == KeyCapture::None || Pending(target, row)) return {};
    std::string name = KeyName(RowKey(target, row));
    if (!UsedTwice(target, row)) return name;
    // The mark is a printf format whose %s takes the key name; the result is cut to 95 bytes.
    std::string mark = DialogString(kDlgKeys, kKeysUsedTwiceMark, CurrentLanguage());
    char text[96];
    std::snprintf(text, sizeof text, mark.c_str(), name.c_str());
    return text;
}

std::string KeysDialog::UsedTwiceQuestion() const {
    // The question names only the first clashing row, in the order set 1, set 2, shortcuts.
    for (KeyCapture target : {KeyCapture::Set1, KeyCapture::Set2, KeyCapture::Shortcuts}) {
        int rows = target == KeyCapture::Shortcuts ? kShortcutRows : kPadButtons;
        for (int row = 0; row < rows; ++row)
            if (UsedTwice(target, row)) return FormatString(kStrKeyUsedTwiceQuestion, KeyName(RowKey(target, row)).c_str());
    }
    return {};
}

int KeysDialog::JoystickPosition(int joystick, int button) const {
    uint32_t mask = static_cast<uint32_t>(draft.joyButtons[joystick][button]);
    // Only masks with exactly one bit among bits 0 to 15 map to a position, so 0x0008 gives 3
    // while 0 or several bits give -1.
    if (!std::has_single_bit(mask) || mask > 0x8000) return -1;
    return std::countr_zero(mask);
}

void KeysDialog::SetJoystickPosition(int joystick, int button, int position) {
    // Positions outside 0 to 15, -1 among them, leave the mask unchanged.
    if (position < 0 || position >= kJoystickButtons) return;
    draft.joyButtons[joystick][button] = 1 << position;
}

std::vector<std::string> KeysDialog::JoystickButtonNames() {
    std::vector<std::string> names;
    // Positions 0 to 15 are named with the numbers 1 to 16 in format string 10600.
    for (int i = 1; i <= kJoystickButtons; ++i) names.push_back(FormatString(10600, i));
    return names;
}

std::vector<std::string> KeysDialog::KeySetNames() {
    // Entry 0 is string 10601, then format string 10602 with 1 and with 2.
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

// Passes the current expansion selection, even one OK has not yet confirmed.
void KeysDialog::Detail(InputSystem& input) const { input.ShowExtDeviceSettings(extSelection); }

void KeysDialog::Ok(KeyConfig& config, InputSystem& input) const {
    // The whole draft replaces the config; no used-twice check happens here.
    config = draft;
    input.RebuildDevices(extSelection);
}

}  // namespace korvanta
