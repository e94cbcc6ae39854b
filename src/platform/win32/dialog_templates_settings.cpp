/*
 * Writes, through a TemplateWriter, the templates of the sound, speed, save settings, property,
 * movie, barcode and VS Unisystem dialogs, one function per dialog. Each function binds a small
 * text lambda to its dialog number, so every label is fetched in the writer's language. Control
 * IDs come from the ui dialog headers, and several arrays let one number serve as both a label's
 * text and its control's ID. Styles are given in full wherever a control needs more than its
 * statement's defaults.
 */
#include "platform/win32/dialog_templates.h"
#include "ui/barcode_dialog.h"
#include "ui/dialog_texts.h"
#include "ui/movie_dialog.h"
#include "ui/property_dialog.h"
#include "ui/save_settings_dialog.h"
#include "ui/sound_dialog.h"
#include "ui/speed_dialog.h"
#include "ui/vs_dialog.h"

namespace korvanta {
namespace {

// Control styles beyond the statements' defaults (a style given replaces
// the default tab stop and border, so they are spelt out).
constexpr uint32_t kChildVisible = 0x50000000;        // WS_CHILD | WS_VISIBLE
constexpr uint32_t kDropDownList = 0x00210003;        // CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
constexpr uint32_t kTrackbar = kChildVisible | kStyleTabStop | 0x0001;  // TBS_AUTOTICKS
constexpr uint32_t kEdit = kStyleBorder | kStyleTabStop | 0x0080;       // ES_AUTOHSCROLL
constexpr uint32_t kNumberEdit = kEdit | 0x2000;                        // ES_NUMBER
constexpr uint32_t kReadOnlyEdit = kEdit | 0x0800;                      // ES_READONLY
constexpr uint32_t kFirstRadio = kStyleGroup | kStyleTabStop;
constexpr uint32_t kDisabled = 0x08000000;  // WS_DISABLED
// The ID for labels and group boxes written without an ID of their own.
constexpr int kNoId = -1;

void SoundTemplate(TemplateWriter& out) {
    // text(control) reads that control's text from the sound dialog's texts.
    auto text = [&](int control) { return out.Text(kDlgSound, control); };
    constexpr int kWidth = 250, kHeight = 160;
    out.Begin(kDlgSound, kWidth, kHeight);
    out.Control("LTEXT", text(kSoundRate), kNoId, 7, 9, 90, 10);
    out.Control("COMBOBOX", "", kSoundRate, 100, 7, 110, 80, kDropDownList);
    // The boxes go three per row, 80 units apart, with rows 14 apart: channel 4 lands at x 87, y
    // 40. Up to six channels stay clear of the volume row at y 60.
    for (int c = 0; c < SoundDialog::kChannels; ++c)
        out.Control("AUTOCHECKBOX", text(kSoundChannel0 + c), kSoundChannel0 + c, 7 + (c % 3) * 80, 26 + (c / 3) * 14,
                    78, 10);
    out.Control("LTEXT", text(kSoundVolume), kNoId, 7, 60, 90, 10);
    // Trackbars are written by class name, so that class must be registered before the dialog
    // opens, which UseCommonControls does.
    out.ClassControl("\"\"", kSoundVolume, "msctls_trackbar32", kTrackbar, 100, 56, 143, 18);
    out.Control("AUTOCHECKBOX", text(kSoundOutput), kSoundOutput, 7, 80, 115, 10);
    out.Control("AUTOCHECKBOX", text(kSoundNoReverb), kSoundNoReverb, 125, 80, 115, 10);
    out.Control("AUTOCHECKBOX", text(kSoundDirectSound), kSoundDirectSound, 7, 94, 160, 10, kDisabled);
    // The label is 18 units high so it can wrap to two lines beside the buffer trackbar.
    out.Control("LTEXT", text(kSoundBufferSize), kNoId, 7, 116, 90, 18);
    out.ClassControl("\"\"", kSoundBufferSize, "msctls_trackbar32", kTrackbar, 100, 112, 143, 18);
    out.OkCancel(kWidth, kHeight);
    out.End();
}

void SpeedTemplate(TemplateWriter& out) {
    auto text = [&](int control) { return out.Text(kDlgSpeed, control); };
    constexpr int kWidth = 230, kHeight = 248;
    out.Begin(kDlgSpeed, kWidth, kHeight);
    // Each entry is both the label's text and its edit's ID; kNumberEdit lets the edits take typed
    // digits only.
    const int fields[] = {kSpeedDrawFrame, kSpeedExecSpeed, kSpeedOccupation};
    for (int i = 0; i < 3; ++i) {
        out.Control("LTEXT", text(fields[i]), kNoId, 7, 9 + i * 17, 150, 10);
        out.Control("EDITTEXT", "", fields[i], 160, 7 + i * 17, 40, 13, kNumberEdit);
    }
    out.Control("AUTOCHECKBOX", text(kSpeedAutoFrame), kSpeedAutoFrame, 7, 60, 150, 10);
    out.Control("AUTOCHECKBOX", text(kSpeedFullSpeed), kSpeedFullSpeed, 7, 74, 150, 10);
    out.Control("AUTOCHECKBOX", text(kSpeedBenchmark), kSpeedBenchmark, 7, 88, 150, 10);
    out.Control("AUTOCHECKBOX", text(kSpeedRewind), kSpeedRewind, 7, 102, 210, 10);
    // Indented to 19, under the rewind box it belongs to.
    out.Control("LTEXT", text(kSpeedRewindSeconds), kNoId, 19, 118, 140, 10);
    out.Control("EDITTEXT", "", kSpeedRewindSeconds, 160, 116, 40, 13, kNumberEdit);
    // The untitled box spans 135 to 219; statistic rows 10 units apart from 145 fit seven, the
    // seventh ending at 214.
    out.Control("GROUPBOX", "\"\"", kNoId, 7, 135, kWidth - 14, 84);
    for (int i = 0; i < kSpeedStatisticsCount; ++i) {
        out.Control("LTEXT", text(kSpeedStatistics + i), kSpeedStatistics + i, 14, 145 + i * 10, 100, 9);
        // Each value cell sits right-aligned beside its name and has its own ID,
        // kSpeedStatisticValues + i.
        out.Control("RTEXT", "\"\"", kSpeedStatisticValues + i, 120, 145 + i * 10, 50, 9);
    }
    out.OkCancel(kWidth, kHeight);
    out.End();
}

// A folder choice of the save settings' tabs: the two choices, the field
// and its "..." button.
void FolderChoice(TemplateWriter& out, int defaultChoice, int folderChoice, int field, int browse, int y) {
    // The first radio opens the group so the pair moves by arrow keys; the field sits indented at
    // y + 28 beside the browse button, whose text comes from the common texts.
    out.Control("AUTORADIOBUTTON", out.Text(kDlgSaveSettings, defaultChoice), defaultChoice, 16, y, 200, 10, kFirstRadio);
    out.Control("AUTORADIOBUTTON", out.Text(kDlgSaveSettings, folderChoice), folderChoice, 16, y + 14, 200, 10);
    out.Control("EDITTEXT", "", field, 28, y + 28, 190, 13, kEdit);
    out.Control("PUSHBUTTON", out.Text(kDlgCommon, kTextBrowse), browse, 222, y + 28, 20, 13);
}

void SaveSettingsTemplate(TemplateWriter& out) {
    auto text = [&](int control) { return out.Text(kDlgSaveSettings, control); };
    constexpr int kWidth = 260, kHeight = 150;
    out.Begin(kDlgSaveSettings, kWidth, kHeight);
    out.ClassControl("\"\"", kSaveTabs, "SysTabControl32", kChildVisible | kStyleTabStop, 7, 7, kWidth - 14, 112);
    // Every tab's controls over the same place; the dialog shows one tab's.
    out.Control("AUTORADIOBUTTON", text(kSaveTypeOpened), kSaveTypeOpened, 16, 28, 220, 10, kFirstRadio);
    out.Control("AUTORADIOBUTTON", text(kSaveTypeNes), kSaveTypeNes, 16, 42, 220, 10);
    out.Control("AUTORADIOBUTTON", text(kSaveTypeKor), kSaveTypeKor, 16, 56, 220, 10);
    out.Control("LTEXT", text(kSaveTypeNote), kSaveTypeNote, 16, 74, 228, 36);
    // Each tab's group starts at y 28, and its check box sits at y 76, just below the field row at
    // 56 to 69.
    FolderChoice(out, kSaveKrtInGameFolder, kSaveKrtInFolder, kSaveKrtFolder, kSaveKrtBrowse, 28);
    out.Control("AUTOCHECKBOX", text(kSaveKrtSeparate), kSaveKrtSeparate, 16, 76, 220, 10, kStyleTabStop);
    FolderChoice(out, kSaveSavInGameFolder, kSaveSavInFolder, kSaveSavFolder, kSaveSavBrowse, 28);
    out.Control("AUTOCHECKBOX", text(kSaveSavTerminate), kSaveSavTerminate, 16, 76, 228, 10, kStyleTabStop);
    // The BIOS tab has only the folder choice.
    FolderChoice(out, kSaveBiosInProgramFolder, kSaveBiosInFolder, kSaveBiosFolder, kSaveBiosBrowse, 28);
    out.OkCancel(kWidth, kHeight);
    out.End();
}

void PropertyTemplate(TemplateWriter& out) {
    auto text = [&](int control) { return out.Text(kDlgProperty, control); };
    constexpr int kWidth = 230, kHeight = 82;
    out.Begin(kDlgProperty, kWidth, kHeight);
    // The group box spans the two check boxes at 18 and 33.
    out.Control("GROUPBOX", text(kPropertyGroup), kPropertyGroup, 7, 5, kWidth - 14, 46);
    out.Control("AUTOCHECKBOX", text(kPropertyPerDot), kPropertyPerDot, 14, 18, kWidth - 28, 10);
    out.Control("AUTOCHECKBOX", text(kPropertyUndocumented), kPropertyUndocumented, 14, 33, kWidth - 28, 10);
    out.OkCancel(kWidth, kHeight);
    out.End();
}

void MovieTemplate(TemplateWriter& out) {
    auto text = [&](int control) { return out.Text(kDlgMovie, control); };
    constexpr int kWidth = 280, kHeight = 176;
    out.Begin(kDlgMovie, kWidth, kHeight);
    out.Control("LTEXT", text(kMoviePath), kNoId, 7, 9, 60, 10);
    out.Control("EDITTEXT", "", kMoviePath, 70, 7, 176, 13, kEdit);
    // The browse button sits right of the path field, at 250 to 273, while the field ends at 246.
    out.Control("PUSHBUTTON", out.Text(kDlgCommon, kTextBrowse), kMovieBrowse, 250, 7, 23, 13);
    out.Control("LTEXT", text(kMovieTitle), kNoId, 7, 26, 60, 10);
    out.Control("EDITTEXT", "", kMovieTitle, 70, 24, 203, 13, kEdit);
    out.Control("AUTORADIOBUTTON", text(kMovieFromPowerOn), kMovieFromPowerOn, 7, 44, 120, 10, kFirstRadio);
    out.Control("AUTORADIOBUTTON", text(kMovieFromState), kMovieFromState, 130, 44, 143, 10);
    // The group style here ends the radio group before it, so the two start choices form their own
    // pair.
    out.Control("AUTOCHECKBOX", text(kMoviePad1), kMoviePad1, 7, 60, 60, 10, kFirstRadio);
    out.Control("AUTOCHECKBOX", text(kMoviePad2), kMoviePad2, 70, 60, 60, 10, kStyleTabStop);
    out.Control("AUTOCHECKBOX", text(kMovieProtect), kMovieProtect, 7, 76, 266, 10, kStyleTabStop);
    const int fields[] = {kMovieTime, kMovieCreator, kMovieCount};
    for (int i = 0; i < 3; ++i) {
        out.Control("LTEXT", text(fields[i]), kNoId, 7, 96 + i * 17, 60, 10);
        // Time, creator and count are shown read-only, 17 units apart.
        out.Control("EDITTEXT", "", fields[i], 70, 94 + i * 17, 203, 13, kReadOnlyEdit);
    }
    out.OkCancel(kWidth, kHeight);
    out.End();
}

void BarcodeTemplate(TemplateWriter& out) {
    auto text = [&](int control) { return out.Text(kDlgBarcode, control); };
    constexpr int kWidth = 230, kHeight = 80;
    out.Begin(kDlgBarcode, kWidth, kHeight);
    out.Control("LTEXT", text(kBarcodeText), kNoId, 7, 9, 50, 10);
    out.Control("EDITTEXT", "", kBarcodeText, 60, 7, 163, 13, kEdit);
    // The note has an ID of its own, unlike the label above it.
    out.Control("LTEXT", text(kBarcodeNote), kBarcodeNote, 7, 26, 216, 24);
    out.OkCancel(kWidth, kHeight);
    out.End();
}

void VsTemplate(TemplateWriter& out) {
    auto text = [&](int control) { return out.Text(kDlgVs, control); };
    constexpr int kWidth = 230, kHeight = 98;
    out.Begin(kDlgVs, kWidth, kHeight);
    out.Control("LTEXT", text(kVsPalette), kNoId, 7, 9, 60, 10);
    out.Control("COMBOBOX", "", kVsPalette, 70, 7, 153, 90, kDropDownList);
    out.Control("GROUPBOX", text(kVsBox1), kNoId, 7, 26, kWidth - 14, 46);
    // The boxes in their groups 1-2-3, 4-5 and 6-7-8.
    constexpr int kBoxX[8] = {14, 38, 62, 96, 120, 154, 178, 202};
    for (int box = 0; box < 8; ++box) {
        // A one-digit label, from "1" for box 0 up to "8", with its terminator.
        char label[2] = {static_cast<char>('1' + box), 0};
        // Only the first box starts a group; every box is a tab stop of its own.
        out.Control("AUTOCHECKBOX", Quote(label), kVsBox1 + box, kBoxX[box], 40, 22, 10,
                    box == 0 ? kFirstRadio : kStyleTabStop);
    }
    // Samples of a switch set and a switch clear.
    out.Control("AUTOCHECKBOX", text(kVsSampleOn), kVsSampleOn, 14, 56, 50, 10, kDisabled);
    out.Control("AUTOCHECKBOX", text(kVsSampleOff), kVsSampleOff, 70, 56, 50, 10, kDisabled);
    out.OkCancel(kWidth, kHeight);
    out.End();
}

}  // namespace

void SettingsDialogTemplates(TemplateWriter& out) {
    // The templates are written in this order for each language the generator runs.
    SoundTemplate(out);
    SpeedTemplate(out);
    SaveSettingsTemplate(out);
    PropertyTemplate(out);
    MovieTemplate(out);
    BarcodeTemplate(out);
    VsTemplate(out);
}

}  // namespace korvanta
