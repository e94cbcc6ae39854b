/*
 * Provides the Win32 views of the keys, calibration, NES-creation, karaoke and tablet dialogs,
 * each a DialogBase or BoundDialog that copies values between controls and a UI model or a plain
 * value. The Show functions open each one modal and return its result, or nothing when it was not
 * confirmed. The keys dialog keeps the controls of all its tabs in one template. KeysTabOf maps
 * each control to its tab, both to show one page at a time and to paint page texts on the window
 * background. Key capture runs its own keyboard-only message loop. A model's draft reaches the
 * settings only through OK.
 */
#include "platform/win32/device_dialogs.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "app/shell.h"
#include "input/key_name.h"
#include "platform/win32/dialog_controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/keys_layout.h"
#include "platform/win32/win32_text.h"
#include "text/strings.h"
#include "ui/create_nes_dialog.h"
#include "ui/dialog_texts.h"
#include "ui/karaoke_dialog.h"
#include "ui/keys_dialog.h"
#include "ui/tablet_dialog.h"

namespace korvanta {
namespace {

// String id of the marker shown beside the row now waiting for a key.
constexpr uint32_t kStrCaptureArrow = 10604;

// The joystick tab's rows (Start, Select, A, B) and where each sits in the
// masks, kept as A, B, Select, Start.
constexpr int kJoystickRowButtons[] = {kPadStart, kPadSelect, kPadA, kPadB};
// Row i's place in the masks: row 0 (Start) goes to mask position 3 and row 2 (A) to position 0.
constexpr int kJoystickRowMasks[] = {3, 2, 0, 1};

// Which tab a control of template 119 belongs to, or -1 for the tab control
// and the buttons below it.
int KeysTabOf(int id) {
    // Label ids run in blocks of 100 per tab from kKeysLabelBase, so kKeysLabelBase + 205 belongs
    // to tab 2.
    if (id >= kKeysLabelBase) return (id - kKeysLabelBase) / 100;
    // Tab 0 holds both key sets: their capture buttons, key edits, arrows and autoshot boxes.
    for (const KeySetIds& set : kKeySetIds) {
        if (id == set.button) return 0;
        for (int i = 0; i < 8; ++i)
            if (id == set.edits[i] || id == set.arrows[i]) return 0;
        for (int box : set.autoshot)
            if (id == box) return 0;
    }
    // Tab 1 holds the joystick button lists, their autoshot boxes and the calibrate button.
    for (const JoystickIds& joystick : kJoystickIds)
        for (int i = 0; i < 4; ++i)
            if (id == joystick.lists[i] || id == joystick.autoshot[i]) return 1;
    if (id == kKeysCalibrate) return 1;
    // Tab 2 holds the shortcut rows and their capture button.
    for (int i = 0; i < kShortcutRows; ++i)
        if (id == kShortcutEdits[i] || id == kShortcutArrows[i]) return 2;
    if (id == kKeysShortcutCapture) return 2;
    // Tab 3 holds the pads' key-set and joystick lists; tabs 4 and 5 are the extension device and
    // the autoshot speed.
    for (int i = 0; i < 4; ++i)
        if (id == kPadKeyLists[i] || id == kPadJoyLists[i]) return 3;
    if (id == kKeysExtList || id == kKeysExtNote || id == kKeysDetail) return 4;
    if (id == kKeysSpeedList || id == kKeysSpeedNote) return 5;
    return -1;
}

// A plain OK/Cancel dialog; its result is 1 for OK and 0 for Cancel.
class CalibrationView final : public DialogBase {
public:
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM) override {
        if (message == WM_INITDIALOG) {
            ShowWindow(window, SW_SHOWDEFAULT);
            return TRUE;
        }
        // Any other message or command is left to the default handling.
        if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)) return FALSE;
        EndDialog(window, LOWORD(wParam) == IDOK);
        return TRUE;
    }
};

class KeysView final : public DialogBase {
public:
    // The model starts from the current key settings and the machine's extension device selection.
    explicit KeysView(Shell& shell)
        : shell_(shell), model_(shell.settings.keys, shell.console.machine.extDeviceSelection) {}

    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_INITDIALOG: Init(); return TRUE;
            case WM_NOTIFY: {
                auto* header = reinterpret_cast<const NMHDR*>(lParam);
                // Only a change of selection in the tab control is handled; any other notification
                // goes to the default.
                if (header->idFrom != kKeysTabs || header->code != TCN_SELCHANGE) return FALSE;
                ShowTab(static_cast<int>(SendDlgItemMessageW(window, kKeysTabs, TCM_GETCURSEL, 0, 0)));
                return TRUE;
            }
            case WM_COMMAND: return Command(LOWORD(wParam), HIWORD(wParam));
            case WM_CTLCOLORSTATIC: {
                // The pages' texts on the tab's own background.
                if (KeysTabOf(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))) < 0) return FALSE;
                // Returning the window brush makes the dialog manager paint the static control
                // with it.
                SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
            }
            default: return FALSE;
        }
    }

private:
    void Init() {
        // The tab titles are consecutive string ids from kKeysTabTitles; a missing string gives an
        // empty title.
        for (int tab = 0; tab < kKeysTabCount; ++tab) {
            const char* title = GetString(kKeysTabTitles + tab);
            std::wstring text = Widen(title ? title : "");
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = text.data();
            SendDlgItemMessageW(window, kKeysTabs, TCM_INSERTITEMW, static_cast<WPARAM>(tab),
                                reinterpret_cast<LPARAM>(&item));
        }
        const KeyConfig& d = model_.draft;
        for (int set = 0; set < 2; ++set)
            for (int row = 0; row < 4; ++row)
                SetCheck(window, kKeySetIds[set].autoshot[row], d.autoshot[set][kJoystickRowButtons[row]]);
        std::vector<std::string> buttons = KeysDialog::JoystickButtonNames();
        for (int joystick = 0; joystick < 2; ++joystick)
            for (int row = 0; row < 4; ++row) {
                // Each joystick row's list shows the button that is now mapped to that row's mask
                // position.
                FillCombo(window, kJoystickIds[joystick].lists[row], buttons,
                         model_.JoystickPosition(joystick, kJoystickRowMasks[row]));
                SetCheck(window, kJoystickIds[joystick].autoshot[row], d.autoshot[2 + joystick][kJoystickRowButtons[row]]);
            }
        for (int pad = 0; pad < 4; ++pad) {
            // The first entry of the list stands for -1 in the draft, so indexes are shifted by
            // one: padKey 0 shows as entry 1.
            FillCombo(window, kPadKeyLists[pad], KeysDialog::KeySetNames(), d.padKey[pad] + 1);
            FillCombo(window, kPadJoyLists[pad], KeysDialog::JoystickNames(), d.padJoy[pad] + 1);
        }
        FillListBox(window, kKeysExtList, KeysDialog::ExtDeviceNames(), model_.extSelection);
        SetControlText(window, kKeysExtNote, KeysDialog::ExtDeviceNote(model_.extSelection));
        // Speeds are stored from 1 and listed from 0.
        FillCombo(window, kKeysSpeedList, KeysDialog::SpeedNames(), d.autoshotSpeed - 1);
        ShowKeys();
        // Shows the first page and hides the controls of every other page.
        ShowTab(0);
        ShowWindow(window, SW_SHOWDEFAULT);
    }

    BOOL Command(int id, int code) {
        if (id == IDCANCEL) {
            EndDialog(window, 0);
            return TRUE;
        }
        if (id == IDOK) {
            Ok();
            return TRUE;
        }
        // All three capture buttons share one routine, which differs only in its target.
        if (code == BN_CLICKED && (id == kKeysSet1Capture || id == kKeysSet2Capture || id == kKeysShortcutCapture)) {
            Capture(id == kKeysSet1Capture   ? KeyCapture::Set1
                    : id == kKeysSet2Capture ? KeyCapture::Set2
                                             : KeyCapture::Shortcuts);
            return TRUE;
        }
        // Which key sets the pads use decides which keys are marked used twice.
        if (code == CBN_SELCHANGE)
            for (int pad = 0; pad < 4; ++pad)
                if (id == kPadKeyLists[pad]) {
                    // The draft is updated at once, not only on OK, so ShowKeys can mark keys used
                    // twice against the new choice.
                    model_.draft.padKey[pad] = ComboSelection(window, id) - 1;
                    ShowKeys();
                    return TRUE;
                }
        if (id == kKeysExtList && code == LBN_SELCHANGE) {
            model_.extSelection = ListBoxSelection(window, kKeysExtList);
            SetControlText(window, kKeysExtNote, KeysDialog::ExtDeviceNote(model_.extSelection));
            return TRUE;
        }
        if (id == kKeysDetail && code == BN_CLICKED) {
            // The detail button passes the shell's input to the model.
            model_.Detail(shell_.input);
            return TRUE;
        }
        if (id == kKeysCalibrate && code == BN_CLICKED) {
            CalibrationView calibration;
            // Calibration runs only when the calibration dialog ends with OK.
            if (OpenModal(calibration, kDlgCalibration, window) == 1) shell_.input.CalibrateJoysticks();
            return TRUE;
        }
        return FALSE;
    }

    void ShowTab(int tab) {
        model_.tab = tab;
        // Walks every child control; those outside all tabs (-1) keep their visibility.
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            int owner = KeysTabOf(GetDlgCtrlID(child));
            if (owner >= 0) ShowWindow(child, owner == tab ? SW_SHOW : SW_HIDE);
        }
    }

    // The key names and the capture arrow of both sets and the shortcuts.
    void ShowKeys() {
        // Without the string, no row shows an arrow.
        const char* arrow = GetString(kStrCaptureArrow);
        for (int set = 0; set < 2; ++set) {
            KeyCapture target = set == 0 ? KeyCapture::Set1 : KeyCapture::Set2;
            for (int row = 0; row < kPadButtons; ++row) {
                SetControlText(window, kKeySetIds[set].edits[row], model_.KeyText(target, row));
                SetControlText(window, kKeySetIds[set].arrows[row], model_.CaptureRow(target) == row && arrow ? arrow : "");
            }
        }
        for (int row = 0; row < kShortcutRows; ++row) {
            SetControlText(window, kShortcutEdits[row], model_.KeyText(KeyCapture::Shortcuts, row));
            SetControlText(window, kShortcutArrows[row],
                    model_.CaptureRow(KeyCapture::Shortcuts) == row && arrow ? arrow : "");
        }
    }

    // Takes the next key-down messages from the queue, one per row, and
    // handles nothing else until the set is complete.
    void Capture(KeyCapture target) {
        // The model moves its capture row forward with each key until the set is complete.
        model_.StartCapture(target);
        while (model_.Capturing() != KeyCapture::None) {
            ShowKeys();
            UpdateWindow(window);
            MSG message;
            // The filter takes only keyboard messages up to WM_SYSKEYDOWN; everything else stays
            // queued until the capture ends.
            BOOL got = GetMessageW(&message, nullptr, WM_KEYFIRST, WM_SYSKEYDOWN);
            if (got <= 0) {
                // The program is ending: leave the quit for the main loop.
                if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
            // Keys meant for other windows are taken from the queue but ignored.
            bool ours = message.hwnd == window || IsChild(window, message.hwnd);
            if (down && ours) model_.KeyPressed(static_cast<int32_t>(message.wParam));
        }
        ShowKeys();
    }

    void Ok() {
        // Every page's controls are read back into the draft before it is checked and kept.
        KeyConfig& d = model_.draft;
        for (int set = 0; set < 2; ++set)
            for (int row = 0; row < 4; ++row)
                d.autoshot[set][kJoystickRowButtons[row]] = Checked(window, kKeySetIds[set].autoshot[row]);
        for (int joystick = 0; joystick < 2; ++joystick)
            for (int row = 0; row < 4; ++row) {
                const JoystickIds& ids = kJoystickIds[joystick];
                model_.SetJoystickPosition(joystick, kJoystickRowMasks[row], ComboSelection(window, ids.lists[row]));
                d.autoshot[2 + joystick][kJoystickRowButtons[row]] = Checked(window, ids.autoshot[row]);
            }
        for (int pad = 0; pad < 4; ++pad) {
            d.padKey[pad] = ComboSelection(window, kPadKeyLists[pad]) - 1;
            d.padJoy[pad] = ComboSelection(window, kPadJoyLists[pad]) - 1;
        }
        int speed = ComboSelection(window, kKeysSpeedList);
        // With no speed selected, the draft keeps its previous speed.
        if (speed >= 0) d.autoshotSpeed = speed + 1;
        // Keys used twice are kept only when the user says so.
        std::string question = model_.UsedTwiceQuestion();
        // If the user declines, the dialog stays open with the draft as read.
        if (!question.empty() && !shell_.host.ShowMessage(question, MessageKind::Question)) {
            ShowKeys();
            return;
        }
        // Writes the draft to the settings and applies it to the shell's input.
        model_.Ok(shell_.settings.keys, shell_.input);
        EndDialog(window, 1);
    }

    Shell& shell_;
    KeysDialog model_;
};

class CreateNesView final : public DialogBase {
public:
    explicit CreateNesView(Shell& shell) : shell_(shell) {}

    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM) override {
        switch (message) {
            case WM_INITDIALOG:
                Show();
                DragAcceptFiles(window, TRUE);
                ShowWindow(window, SW_SHOWDEFAULT);
                return TRUE;
            case WM_DROPFILES: Drop(reinterpret_cast<HDROP>(wParam)); return TRUE;
            case WM_COMMAND:
                switch (LOWORD(wParam)) {
                    case kCreateButton:
                        Take();
                        // The model builds the file and opens it through the shell; on failure the
                        // dialog stays open.
                        if (model_.Create(shell_.console, shell_.GameLoadOptions(),
                                          [&](const std::string& path) { return shell_.OpenGameFile(path); }))
                            EndDialog(window, 1);
                        return TRUE;
                    case kCreateUpdate:
                        // Control values are read first so Refresh works on what the user typed.
                        Take();
                        model_.Refresh();
                        ShowFigures();
                        return TRUE;
                    // Closing also returns 1.
                    case kCreateClose: EndDialog(window, 1); return TRUE;
                    default: return FALSE;
                }
            default: return FALSE;
        }
    }

private:
    void Show() {
        const CreateNesValues& v = model_.values;
        SetControlText(window, kCreatePrg, v.prgPath);
        SetControlText(window, kCreateChr, v.chrPath);
        SetControlText(window, kCreateOutput, v.outputPath);
        SetControlText(window, kCreateMapper, v.mapperText);
        SetCheck(window, kCreateVertical, v.verticalMirroring);
        SetCheck(window, kCreateBattery, v.batteryBackup);
        SetCheck(window, kCreateTrainer, v.trainer);
        SetCheck(window, kCreateFourScreen, v.fourScreen);
    }

    void ShowFigures() {
        SetControlText(window, kCreatePrgKb, CreateNesDialog::KbText(model_.prg));
        SetControlText(window, kCreatePrgSum, CreateNesDialog::HexText(model_.prg.sum));
        SetControlText(window, kCreatePrgCrc, CreateNesDialog::HexText(model_.prg.crc));
        SetControlText(window, kCreateChrKb, CreateNesDialog::KbText(model_.chr));
        SetControlText(window, kCreateChrSum, CreateNesDialog::HexText(model_.chr.sum));
        SetControlText(window, kCreateChrCrc, CreateNesDialog::HexText(model_.chr.crc));
    }

    void Take() {
        CreateNesValues& v = model_.values;
        v.prgPath = ControlText(window, kCreatePrg);
        v.chrPath = ControlText(window, kCreateChr);
        v.outputPath = ControlText(window, kCreateOutput);
        v.mapperText = ControlText(window, kCreateMapper);
        v.verticalMirroring = Checked(window, kCreateVertical);
        v.batteryBackup = Checked(window, kCreateBattery);
        v.trainer = Checked(window, kCreateTrainer);
        v.fourScreen = Checked(window, kCreateFourScreen);
    }

    void Drop(HDROP drop) {
        SetForegroundWindow(window);
        std::vector<std::string> files;
        // An index of 0xFFFFFFFF asks for the number of dropped files.
        UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            UINT length = DragQueryFileW(drop, i, nullptr, 0);
            // Room for the terminating null, trimmed off again after the copy.
            std::wstring name(length + 1, L'\0');
            DragQueryFileW(drop, i, name.data(), length + 1);
            name.resize(length);
            files.push_back(Narrow(name));
        }
        // Releases the drop handle once every name has been copied.
        DragFinish(drop);
        // Edits are taken first because Show rewrites every control from the model.
        Take();
        model_.DropFiles(files);
        Show();
        ShowFigures();
    }

    Shell& shell_;
    CreateNesDialog model_;
};

class KaraokeView final : public BoundDialog {
public:
    explicit KaraokeView(const KaraokeSettings& current) : model_(current) {}

    void InitControls() override {
        // The combo's selection follows the stored pack index.
        FillCombo(window, kKaraokePack, model_.PackNames(), static_cast<int>(model_.settings.packSelection));
        CheckRadioButton(window, kKaraokeComputer, kKaraokePlayer,
                         model_.settings.autoSing ? kKaraokeComputer : kKaraokePlayer);
    }

    const KaraokeSettings& Settings() const { return model_.settings; }

private:
    void Apply() override {
        int pack = ComboSelection(window, kKaraokePack);
        // With no pack selected, the stored pack is kept.
        if (pack >= 0) model_.settings.packSelection = static_cast<uint32_t>(pack);
        model_.settings.autoSing = Checked(window, kKaraokeComputer);
    }

    KaraokeDialog model_;
};

class TabletView final : public BoundDialog {
public:
    // Any mode other than 1 is treated as 0.
    explicit TabletView(int mode) : mode_(mode == 1 ? 1 : 0) {}

    void InitControls() override {
        CheckRadioButton(window, kTabletFaithful, kTabletEasy, mode_ == 1 ? kTabletEasy : kTabletFaithful);
    }

    int Mode() const { return mode_; }

private:
    void Apply() override { mode_ = Checked(window, kTabletEasy) ? 1 : 0; }

    int mode_;
};

}  // namespace

INT_PTR ShowKeysDialog(HWND owner, Shell& shell) {
    // Registers the common controls that the keys template's tab control needs before it is
    // created.
    UseCommonControls();
    KeysView view(shell);
    return OpenModal(view, kDlgKeys, owner);
}

INT_PTR ShowCreateNesDialog(HWND owner, Shell& shell) {
    CreateNesView view(shell);
    return OpenModal(view, kDlgCreateNes, owner);
}

std::optional<KaraokeSettings> ShowKaraokeDialog(HWND owner, const KaraokeSettings& current) {
    KaraokeView view(current);
    // Any result other than 1 means the dialog was cancelled, and the settings stay as they were.
    if (OpenModal(view, kDlgKaraoke, owner) != 1) return std::nullopt;
    return view.Settings();
}

std::optional<int> ShowTabletDialog(HWND owner, int mode) {
    TabletView view(mode);
    if (OpenModal(view, kDlgTablet, owner) != 1) return std::nullopt;
    return view.Mode();
}

}  // namespace korvanta
