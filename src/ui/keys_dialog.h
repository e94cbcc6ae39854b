// The key dialog (119): six tabs over a working copy of the key
// configuration. Key capture is the model's state: while keys are being
// taken, every key press goes to the capture (and acts on nothing else)
// until the set is complete. OK stores the copy and rebuilds the devices
// with the chosen expansion connector; Cancel drops the copy.
#pragma once
#include <string>
#include <vector>

#include "input/key_config.h"

namespace korvanta {

class InputSystem;

enum KeysControl : int {
    kKeysTabs = 1217,
    kKeysSet1Capture = 1079,
    kKeysSet2Capture = 1131,
    kKeysShortcutCapture = 1170,
    kKeysCalibrate = 1297,
    kKeysExtList = 1197,
    kKeysExtNote = 1196,
    kKeysDetail = 1199,
    kKeysSpeedList = 1210,
    kKeysSpeedNote = 1211,
};

// The tab titles are strings 10500-10505.
inline constexpr uint32_t kKeysTabTitles = 10500;
inline constexpr int kKeysTabCount = 6;

// What a capture fills: key set 1 or 2 (Up, Down, Left, Right, Start,
// Select, A, B) or the shortcut rows (pause, save, undo, side, eject,
// reset, then rewind and frame advance).
enum class KeyCapture { None, Set1, Set2, Shortcuts };
inline constexpr int kShortcutRows = kShortcutCount + 2;
// The labels of the rewind and frame-advance rows.
inline constexpr int kKeysRewindLabel = 1380;
inline constexpr int kKeysFrameAdvanceLabel = 1381;
// The mark of a key used twice ("%s (twice)").
inline constexpr int kKeysUsedTwiceMark = 1382;

class KeysDialog {
public:
    KeysDialog(const KeyConfig& config, int extSelection);

    // The order the dialog shows and captures a key set's keys in.
    static constexpr std::array<int, kPadButtons> kCaptureOrder{kPadUp,    kPadDown,   kPadLeft, kPadRight,
                                                                 kPadStart, kPadSelect, kPadA,    kPadB};
    // Clears the set's names and waits for its keys.
    void StartCapture(KeyCapture target);
    KeyCapture Capturing() const { return capture_; }
    // The row the "->" arrow points at while capturing, or -1.
    int CaptureRow(KeyCapture target) const { return capture_ == target ? captureRow_ : -1; }
    // A key press while capturing: stored in the copy, and the capture
    // moves on; true when the press was taken.
    bool KeyPressed(int32_t virtualKey);

    // The name shown for a row of a key set or of the shortcuts, marked
    // when the key is used twice; empty while that row waits for its key.
    std::string KeyText(KeyCapture target, int row) const;
    // Whether the row's key does something else too: it is another button
    // of a key set a pad uses, or a shortcut. A key set no pad uses has
    // no clashes; rows waiting for their key count for nothing.
    bool UsedTwice(KeyCapture target, int row) const;
    // What OK asks before it keeps keys used twice; empty when none is.
    std::string UsedTwiceQuestion() const;

    // A joystick list: the position of the mask's single bit, or -1.
    int JoystickPosition(int joystick, int button) const;
    // -1 (nothing chosen) keeps the mask as it was.
    void SetJoystickPosition(int joystick, int button, int position);
    static std::vector<std::string> JoystickButtonNames();  // "Button1" ... "Button16"
    // Pad assignment lists: "NONE", "Keyboard1", "Keyboard2" and the same
    // for joysticks; the position is the stored value plus one.
    static std::vector<std::string> KeySetNames();
    static std::vector<std::string> JoystickNames();
    // The expansion connector's eleven texts, and the note of a position.
    static std::vector<std::string> ExtDeviceNames();
    static std::string ExtDeviceNote(int position);
    static std::vector<std::string> SpeedNames();  // "Max speed", "Low Speed"

    // Detail: the selected device's settings, with every device made for
    // it destroyed again.
    void Detail(InputSystem& input) const;
    void Ok(KeyConfig& config, InputSystem& input) const;

    KeyConfig draft;
    int extSelection = 0;
    int tab = 0;

private:
    int32_t* CaptureSlot(KeyCapture target, int row);
    int32_t RowKey(KeyCapture target, int row) const;
    bool Pending(KeyCapture target, int row) const;
    bool SetInUse(int set) const;
    int Uses(int32_t key) const;
    KeyCapture capture_ = KeyCapture::None;
    int captureRow_ = 0;
    std::array<std::array<bool, kPadButtons>, 2> pending_{};  // set rows cleared by a capture
    std::array<bool, kShortcutRows> pendingShortcuts_{};
};

}  // namespace korvanta
