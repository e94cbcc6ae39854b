/*
 * Writes, through a TemplateWriter, the templates of the key dialog with its calibration box,
 * Create-NES, karaoke, the tablet and the debug console. Begin opens a dialog of a given size in
 * dialog units, Control and ClassControl add controls, and End closes the dialog. Each text is
 * fetched by dialog and control number in the writer's language, so every language gets the same
 * layout. The keys dialog carries all its tabs' controls, at overlapping places, in one template.
 */
#include <cstdio>
#include <string>

#include "platform/win32/dialog_templates.h"
#include "platform/win32/keys_layout.h"
#include "ui/create_nes_dialog.h"
#include "ui/debug_console_dialog.h"
#include "ui/dialog_texts.h"
#include "ui/karaoke_dialog.h"
#include "ui/keys_dialog.h"
#include "ui/tablet_dialog.h"

namespace korvanta {
namespace {

constexpr uint32_t kReadOnly = 0x0800;        // ES_READONLY
constexpr uint32_t kAutoScroll = 0x0080;      // ES_AUTOHSCROLL
constexpr uint32_t kDropList = 0x00210003;    // CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
constexpr uint32_t kNotifyList = 0x00A10001;  // LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP
constexpr uint32_t kChildVisible = 0x50000000;
constexpr uint32_t kClipSiblings = 0x04000000;
// A read-only edit the Tab key passes by: the key names are set by capture.
constexpr uint32_t kKeyNameEdit = kChildVisible | kStyleBorder | 0x0800;
// A quoted empty text written as is into the script, for statements that take a text; combo boxes,
// plain edits and the list box get "" instead.
const std::string kNoText = "\"\"";

// The key set columns of the Keyboard tab: arrow, name, key edit and, for
// Start, Select, A and B, the autoshot box.
void KeySetColumn(TemplateWriter& out, int set, int x) {
    // set indexes kKeySetIds and picks the set titles 1100 and 1101; the callers pass 0 and 1.
    const KeySetIds& ids = kKeySetIds[set];
    // Each set reserves 20 label IDs: +0 is its title, +1 the autoshot header and +2 to +9 the row
    // names, so set 1 uses 20 to 29.
    out.Control("LTEXT", out.Text(kDlgKeys, 1100 + set), KeysLabelId(0, set * 20), x, 26, 90, 10);
    out.Control("LTEXT", out.Text(kDlgKeys, 1078), KeysLabelId(0, set * 20 + 1), x + 100, 26, 34, 10);
    for (int row = 0; row < 8; ++row) {
        // Rows lie 13 units apart from 38, so the eighth sits at 129 and its edit ends at 140,
        // clear of the capture button at 144.
        int y = 38 + row * 13;
        out.Control("LTEXT", kNoText, ids.arrows[row], x, y + 1, 10, 10);
        out.Control("LTEXT", out.Text(kDlgKeys, 1069 + row), KeysLabelId(0, set * 20 + 2 + row), x + 10, y + 1, 30,
                    10);
        out.ClassControl(kNoText, ids.edits[row], "Edit", kKeyNameEdit, x + 40, y, 58, 11);
        // Rows 4 to 7 take autoshot boxes 0 to 3, placed under the header written at x + 100.
        if (row >= 4) out.Control("AUTOCHECKBOX", kNoText, ids.autoshot[row - 4], x + 108, y + 1, 10, 10, kStyleTabStop);
    }
    out.Control("PUSHBUTTON", out.Text(kDlgKeys, set == 0 ? kKeysSet1Capture : kKeysSet2Capture), ids.button, x, 144,
                70, 14);
}

void JoystickColumn(TemplateWriter& out, int joystick, int x) {
    const JoystickIds& ids = kJoystickIds[joystick];
    // Each joystick reserves ten label IDs: +0 is its title and +1 to +4 are the row names.
    out.Control("LTEXT", out.Text(kDlgKeys, 1102 + joystick), KeysLabelId(1, joystick * 10), x, 26, 90, 10);
    for (int row = 0; row < 4; ++row) {
        int y = 40 + row * 18;
        // Start, Select, A and B have the texts 1073 to 1076.
        out.Control("LTEXT", out.Text(kDlgKeys, 1073 + row), KeysLabelId(1, joystick * 10 + 1 + row), x, y + 2, 30,
                    10);
        // A combo box's height in a template is its dropped-down size, here 120 units.
        out.Control("COMBOBOX", "", ids.lists[row], x + 32, y, 58, 120, kDropList);
        out.Control("AUTOCHECKBOX", out.Text(kDlgKeys, 1078), ids.autoshot[row], x + 94, y + 2, 40, 10,
                    kStyleTabStop);
    }
}

void KeysTemplate(TemplateWriter& out) {
    constexpr int kWidth = 330, kHeight = 200;
    out.Begin(kDlgKeys, kWidth, kHeight);
    // Keyboard
    KeySetColumn(out, 0, 14);
    // The second column starts at 170, so it stays clear of the first column's widest part, the
    // autoshot header at 114 to 148.
    KeySetColumn(out, 1, 170);
    // Joystick
    JoystickColumn(out, 0, 14);
    JoystickColumn(out, 1, 170);
    // The button sits below the joystick rows, whose last labels end at 106 (40 + 3 × 18 + 2 +
    // 10).
    out.Control("PUSHBUTTON", out.Text(kDlgKeys, kKeysCalibrate), kKeysCalibrate, 14, 120, 90, 14);
    // Shortcut
    for (int row = 0; row < kShortcutRows; ++row) {
        int y = 28 + row * 12;
        out.Control("LTEXT", kNoText, kShortcutArrows[row], 20, y + 1, 10, 10);
        // kShortcutEdits gives both the label's text number and the edit's ID.
        out.Control("LTEXT", out.Text(kDlgKeys, kShortcutEdits[row]), KeysLabelId(2, row), 30, y + 1, 60, 10);
        out.ClassControl(kNoText, kShortcutEdits[row], "Edit", kKeyNameEdit, 92, y, 70, 11);
    }
    out.Control("PUSHBUTTON", out.Text(kDlgKeys, kKeysShortcutCapture), kKeysShortcutCapture, 20, 128, 70, 14);
    // Pad Assignment
    for (int pad = 0; pad < 4; ++pad) {
        int y = 30 + pad * 18;
        char label[64];
        // The language's text 1104 serves as the format and takes the pad number, 1 to 4; Quote
        // wraps the result for the script.
        std::snprintf(label, sizeof label, DialogString(kDlgKeys, 1104, out.Language()).c_str(), pad + 1);
        out.Control("LTEXT", Quote(label), KeysLabelId(3, pad), 20, y + 2, 40, 10);
        // Each pad has a keyboard list and a joystick list side by side.
        out.Control("COMBOBOX", "", kPadKeyLists[pad], 64, y, 80, 80, kDropList);
        out.Control("COMBOBOX", "", kPadJoyLists[pad], 152, y, 80, 80, kDropList);
    }
    // Ext.Connector
    out.Control("LISTBOX", "", kKeysExtList, 14, 26, 140, 130, kNotifyList);
    out.Control("LTEXT", kNoText, kKeysExtNote, 162, 26, 154, 100);
    out.Control("PUSHBUTTON", out.Text(kDlgKeys, kKeysDetail), kKeysDetail, 162, 142, 60, 14);
    // Emulation fix
    out.Control("COMBOBOX", "", kKeysSpeedList, 14, 28, 100, 60, kDropList);
    out.Control("LTEXT", out.Text(kDlgKeys, kKeysSpeedNote), kKeysSpeedNote, 14, 50, 300, 40);
    // Last, so that it lies below the pages' controls.
    out.ClassControl(kNoText, kKeysTabs, "SysTabControl32", kChildVisible | kClipSiblings | kStyleTabStop, 7, 7,
                     kWidth - 14, 166);
    out.OkCancel(kWidth, kHeight);
    out.End();

    // The calibration box is a dialog of its own number, written in the same call as the keys
    // dialog.
    out.Begin(kDlgCalibration, 200, 70);
    out.Control("LTEXT", out.Text(kDlgCalibration, kTextCalibrationNote), -1, 7, 7, 186, 30);
    out.OkCancel(200, 70);
    out.End();
}

void CreateNesTemplate(TemplateWriter& out) {
    constexpr int kWidth = 300, kHeight = 172;
    out.Begin(kDlgCreateNes, kWidth, kHeight);
    // Each entry is both the label's text number and its edit's ID; rows 16 units apart from 7 put
    // the mapper row at 55.
    const int paths[] = {kCreatePrg, kCreateChr, kCreateOutput};
    for (int i = 0; i < 3; ++i) {
        out.Control("LTEXT", out.Text(kDlgCreateNes, paths[i]), -1, 7, 9 + i * 16, 56, 10);
        out.Control("EDITTEXT", "", paths[i], 66, 7 + i * 16, 227, 12, kAutoScroll);
    }
    out.Control("LTEXT", out.Text(kDlgCreateNes, kCreateMapper), -1, 7, 57, 56, 10);
    out.Control("EDITTEXT", "", kCreateMapper, 66, 55, 40, 12, kAutoScroll);
    out.Control("AUTOCHECKBOX", out.Text(kDlgCreateNes, kCreateVertical), kCreateVertical, 7, 74, 140, 10, kStyleTabStop);
    out.Control("AUTOCHECKBOX", out.Text(kDlgCreateNes, kCreateBattery), kCreateBattery, 150, 74, 140, 10, kStyleTabStop);
    out.Control("AUTOCHECKBOX", out.Text(kDlgCreateNes, kCreateTrainer), kCreateTrainer, 7, 88, 140, 10, kStyleTabStop);
    out.Control("AUTOCHECKBOX", out.Text(kDlgCreateNes, kCreateFourScreen), kCreateFourScreen, 150, 88, 140, 10,
                kStyleTabStop);
    // Size, sum and CRC of each dump, each figure after its label.
    const int figures[2][3] = {{kCreatePrgKb, kCreatePrgSum, kCreatePrgCrc},
                               {kCreateChrKb, kCreateChrSum, kCreateChrCrc}};
    for (int i = 0; i < 2; ++i) {
        int y = 108 + i * 16;
        out.Control("EDITTEXT", "", figures[i][0], 7, y, 30, 12, kReadOnly);
        // Both rows take the unit label after the size from kCreatePrgKb's text.
        out.Control("LTEXT", out.Text(kDlgCreateNes, kCreatePrgKb), -1, 40, y + 2, 16, 10);
        out.Control("LTEXT", out.Text(kDlgCreateNes, figures[i][1]), -1, 60, y + 2, 40, 10);
        out.Control("EDITTEXT", "", figures[i][1], 102, y, 50, 12, kReadOnly);
        out.Control("LTEXT", out.Text(kDlgCreateNes, figures[i][2]), -1, 160, y + 2, 40, 10);
        out.Control("EDITTEXT", "", figures[i][2], 202, y, 50, 12, kReadOnly);
    }
    // This dialog gets no OkCancel: Create is the default button, and the three buttons sit 57
    // units apart at y 151, e.g. Close at 300 − 57 = 243, ending 7 units from the edge.
    out.Control("DEFPUSHBUTTON", out.Text(kDlgCreateNes, kCreateButton), kCreateButton, kWidth - 171, kHeight - 21, 50,
                14);
    out.Control("PUSHBUTTON", out.Text(kDlgCreateNes, kCreateUpdate), kCreateUpdate, kWidth - 114, kHeight - 21, 50, 14);
    out.Control("PUSHBUTTON", out.Text(kDlgCreateNes, kCreateClose), kCreateClose, kWidth - 57, kHeight - 21, 50, 14);
    out.End();
}

void KaraokeTemplate(TemplateWriter& out) {
    out.Begin(kDlgKaraoke, 220, 90);
    out.Control("LTEXT", out.Text(kDlgKaraoke, kKaraokePack), -1, 7, 9, 60, 10);
    out.Control("COMBOBOX", "", kKaraokePack, 70, 7, 143, 100, kDropList);
    // The group style on the first radio makes the pair one group, reached by a single tab stop.
    out.Control("AUTORADIOBUTTON", out.Text(kDlgKaraoke, kKaraokeComputer), kKaraokeComputer, 7, 28, 206, 10,
                kStyleGroup | kStyleTabStop);
    out.Control("AUTORADIOBUTTON", out.Text(kDlgKaraoke, kKaraokePlayer), kKaraokePlayer, 7, 42, 206, 10);
    out.OkCancel(220, 90);
    out.End();
}

void TabletTemplate(TemplateWriter& out) {
    out.Begin(kDlgTablet, 240, 112);
    out.Control("AUTORADIOBUTTON", out.Text(kDlgTablet, kTabletFaithful), kTabletFaithful, 7, 7, 226, 10,
                kStyleGroup | kStyleTabStop);
    out.Control("AUTORADIOBUTTON", out.Text(kDlgTablet, kTabletEasy), kTabletEasy, 7, 21, 226, 10);
    out.Control("LTEXT", out.Text(kDlgTablet, kTabletNote), kTabletNote, 7, 37, 226, 48);
    out.OkCancel(240, 112);
    out.End();
}

void DebugConsoleTemplate(TemplateWriter& out) {
    constexpr int kWidth = 320, kHeight = 210;
    // No system menu: the console closes by "exit" only.
    out.Begin(kDlgDebug, kWidth, kHeight, kStyleModalFrame & ~0x00080000u);
    // ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, scroll bars.
    out.Control("EDITTEXT", "", DebugConsoleDialog::kOutputControl, 7, 7, kWidth - 14, kHeight - 34,
                0x00300844);
    // The input leaves 57 units on the right for the Run button; as the default button, Run is
    // pressed by Enter in the input.
    out.Control("EDITTEXT", "", DebugConsoleDialog::kInputControl, 7, kHeight - 21, kWidth - 71, 12, kAutoScroll);
    out.Control("DEFPUSHBUTTON", out.Text(kDlgDebug, DebugConsoleDialog::kRunButton), DebugConsoleDialog::kRunButton,
                kWidth - 57, kHeight - 22, 50, 14);
    out.End();
}

}  // namespace

void DeviceDialogTemplates(TemplateWriter& out) {
    // The templates are written in this order for each language.
    KeysTemplate(out);
    CreateNesTemplate(out);
    KaraokeTemplate(out);
    TabletTemplate(out);
    DebugConsoleTemplate(out);
}

}  // namespace korvanta
