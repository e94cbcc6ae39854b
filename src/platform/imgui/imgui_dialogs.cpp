/*
 * Implements the program's modal dialogs in Dear ImGui. Each panel builds a model from the shell's
 * state and passes ui.RunModal a lambda that draws one frame and returns whether the dialog stays
 * open. In that lambda, BeginDialog opens the window and the fields are bound to the model.
 * OkCancel reads the buttons and the Enter and Escape keys, and EndDialog must run before anything
 * is applied or returned. Texts ties labels to the chosen language with ids that survive a
 * language change, and it carries the size a dialog has needed across frames. RunCommandDialog
 * dispatches menu commands to the panels, and BindBoardDialogs routes the boards' dialog requests
 * to them.
 */
#include "platform/imgui/imgui_dialogs.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/shell.h"
#include "platform/imgui/imgui_ui.h"
#include "text/strings.h"
#include "ui/about_dialog.h"
#include "ui/barcode_dialog.h"
#include "ui/create_nes_dialog.h"
#include "ui/karaoke_dialog.h"
#include "ui/keys_dialog.h"
#include "ui/language_dialog.h"
#include "ui/tablet_dialog.h"
#include "ui/vs_dialog.h"
#include "ui/dialog_texts.h"
#include "ui/movie_dialog.h"
#include "ui/property_dialog.h"
#include "ui/save_settings_dialog.h"
#include "ui/sound_dialog.h"
#include "ui/speed_dialog.h"
#include "ui/video_dialog.h"

namespace korvanta {
namespace {

// Binds one dialog's texts to the chosen language, with stable widget ids.
class Texts {
public:
    Texts(int dialog, int language) : dialog_(dialog), language_(language) {}
    // The ### suffix makes ImGui's id depend only on the dialog and control numbers, so widget
    // state survives a language change. For example, dialog 5 and control 7 give ###5_7.
    std::string operator()(int control) const {
        return DialogString(dialog_, control, language_) + "###" + std::to_string(dialog_) + "_" +
               std::to_string(control);
    }
    // Gives the text without an id, for headings, notes and format strings that are not widget
    // labels.
    std::string Plain(int control) const { return DialogString(dialog_, control, language_); }
    // Texts shared by every dialog get ids of the form ###c plus the number, which cannot clash
    // with the ###dialog_control form.
    std::string Common(int control) const {
        return DialogString(kDlgCommon, control, language_) + "###c" + std::to_string(control);
    }

    // The dialog's width (grown when a label in this language needs it) and
    // the height of its tallest page so far.
    mutable float width = 0;
    // Both fields are mutable because the helpers take Texts by const reference, yet must carry
    // these values from one frame to the next.
    mutable float tallest = 0;

private:
    int dialog_;
    int language_;
};

// A dialog window in the middle of the main window; false when its close
// box was clicked. Its top stays where its tallest page needs it, so a tab
// of another height does not move it under the mouse.
bool BeginDialog(const Texts& t, float width) {
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Field width comes from the requested width before any widening, so fields keep their size
    // when a long label widens the window.
    const float fieldWidth = (width - ImGui::GetStyle().WindowPadding.x * 2) * 0.55f;
    // The window never narrows: it keeps the larger of the requested width and any width EndDialog
    // has measured.
    width = t.width = std::max(width, t.width);
    // The top centres the tallest page seen so far, but stays at least 4 pixels under the work
    // area's top. For example, a centre y of 400 with tallest 300 gives a top of 250.
    const float top = std::max(viewport->WorkPos.y + 4, viewport->GetCenter().y - t.tallest / 2);
    // A pivot of (0.5, 0) centres the window on x, while y names its top edge.
    ImGui::SetNextWindowPos(ImVec2(viewport->GetCenter().x, top), ImGuiCond_Always, ImVec2(0.5f, 0));
    // Height 0 lets ImGui fit the content. The width is capped at 8 pixels under the viewport's
    // width.
    ImGui::SetNextWindowSize(ImVec2(std::min(width, viewport->Size.x - 8), 0), ImGuiCond_Always);
    bool open = true;
    ImGui::Begin(t(kTextTitle).c_str(), &open,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoResize);
    // Fields take the left part, their labels the right.
    ImGui::PushItemWidth(fieldWidth);
    // Callers must still call EndDialog even when this returns false, because it pops this item
    // width and ends the window.
    return open;
}

enum class Ending { None, Ok, Cancel };

// Enter presses OK and Escape Cancel, as in the Windows program's dialogs,
// unless a list is open or a field is being edited.
Ending DialogKeys() {
    // A key counts only while this dialog or one of its child regions, such as a list box, has
    // focus.
    if (!ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) ||
        ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) || ImGui::IsAnyItemActive())
        return Ending::None;
    // Passing false turns off key repeat, so holding Enter ends the dialog once.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false))
        return Ending::Ok;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) return Ending::Cancel;
    return Ending::None;
}

// OK and Cancel at the foot of a dialog.
Ending OkCancel(const Texts& t) {
    ImGui::Separator();
    // A click returns before any key is read, so in one frame a click wins over Enter or Escape.
    if (ImGui::Button(t.Common(kTextOk).c_str(), ImVec2(90, 0))) return Ending::Ok;
    ImGui::SameLine();
    if (ImGui::Button(t.Common(kTextCancel).c_str(), ImVec2(90, 0))) return Ending::Cancel;
    return DialogKeys();
}

// Ends the dialog's window, saying how tall its content is (the window
// itself may be cut by a small main window).
void EndDialog(const Texts& t) {
    // Pops the item width pushed by BeginDialog; the two calls are paired.
    ImGui::PopItemWidth();
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiStyle& style = ImGui::GetStyle();
    // This takes the larger of the ideal right edge and the one reached, so content that wanted
    // more room than the fixed width widens the dialog on the next frame.
    const float right = std::max(window->DC.IdealMaxPos.x, window->DC.CursorMaxPos.x);
    t.width = std::max(t.width, right - window->Pos.x + style.WindowPadding.x);
    const float height = ImGui::GetCursorPosY() + style.WindowPadding.y;
    t.tallest = std::max(t.tallest, height);
    // This frame's height is reported, not the tallest, so the reported extent follows the tab
    // being shown.
    ReportDialogExtent(t.width, height);
    ImGui::End();
}

bool Check(const std::string& label, bool& value) { return ImGui::Checkbox(label.c_str(), &value); }

// The 512-byte buffer holds at most 511 characters, so a larger limit is held to that.
bool TextField(const std::string& label, std::string& value, size_t limit = 511, bool enabled = true) {
    char buffer[512] = {};
    value.copy(buffer, std::min(limit, sizeof buffer - 1));
    if (!enabled) ImGui::BeginDisabled();
    // The size passed is limit + 1, so typing stops at limit characters. For example, a limit of
    // 10 passes 11.
    bool changed = ImGui::InputText(label.c_str(), buffer, std::min(limit + 1, sizeof buffer));
    if (!enabled) ImGui::EndDisabled();
    // The value is replaced only on a change, so an untouched value longer than the buffer is not
    // cut short.
    if (changed) value = buffer;
    return changed;
}

void ReadOnly(const std::string& label, const std::string& value) {
    ImGui::LabelText(label.c_str(), "%s", value.c_str());
}

void SoundPanel(ImGuiUi& ui, Shell& shell) {
    // The model is built anew each time the dialog opens, from the console's present sound state.
    SoundDialog model(shell.console);
    Texts t(kDlgSound, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 420);
        auto rates = SoundDialog::RateTexts();
        // rateIndex indexes rates directly, so it must lie within RateTexts' range.
        if (ImGui::BeginCombo(t(kSoundRate).c_str(), rates[model.rateIndex].c_str())) {
            for (size_t i = 0; i < rates.size(); ++i)
                if (ImGui::Selectable(rates[i].c_str(), model.rateIndex == static_cast<int>(i)))
                    model.rateIndex = static_cast<int>(i);
            ImGui::EndCombo();
        }
        for (int c = 0; c < SoundDialog::kChannels; ++c) {
            bool on = model.Channel(c);
            if (Check(t(kSoundChannel0 + c), on)) model.SetChannel(c, on);
            // Three channel boxes sit on each row. After columns 0 and 1, the next box starts at
            // 130 or 260 pixels, and after column 2 a new row begins. For example, c = 4 is column
            // 1 and puts c = 5 at 260.
            if (c % 3 != 2) ImGui::SameLine(static_cast<float>((c % 3 + 1) * 130));
        }
        ImGui::SliderInt(t(kSoundVolume).c_str(), &model.volume, 0, SoundSettings::kMaxVolume);
        Check(t(kSoundOutput), model.output);
        Check(t(kSoundNoReverb), model.noReverb);
        // The DirectSound box is greyed out when SoundDialog reports it unavailable, but it keeps
        // its value.
        ImGui::BeginDisabled(!SoundDialog::DirectSoundEnabled());
        Check(t(kSoundDirectSound), model.directSound);
        ImGui::EndDisabled();
        ImGui::SliderInt(t(kSoundBufferSize).c_str(), &model.bufferSize, 1, SoundSettings::kMaxBufferSize);
        Ending end = OkCancel(t);
        EndDialog(t);
        if (end == Ending::Ok) model.Ok(shell.host);
        // Cancel runs for the Cancel button, Escape and the close box alike.
        if (end == Ending::Cancel || !open) model.Cancel();
        // Returning false ends RunModal. The dialog stays only while nothing ended it and its
        // close box was not clicked.
        return end == Ending::None && open;
    });
}

void SpeedPanel(ImGuiUi& ui, Shell& shell) {
    SpeedDialog model(shell.settings.speed, shell.settings.rewind);
    Texts t(kDlgSpeed, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 380);
        // The widgets edit the model's draft. The driver and the settings are passed only to Ok.
        SpeedSettings& d = model.draft;
        ImGui::SliderInt(t(kSpeedDrawFrame).c_str(), &d.drawFrame, 1, SpeedSettings::kMaxDrawFrame);
        ImGui::BeginDisabled(!model.SpeedEditable());
        ImGui::SliderInt(t(kSpeedExecSpeed).c_str(), &d.execSpeed, 1, SpeedSettings::kMaxExecSpeed);
        ImGui::SliderInt(t(kSpeedOccupation).c_str(), &d.occupation, 1, SpeedSettings::kMaxOccupation);
        ImGui::EndDisabled();
        // The flags go through bool copies, and each is written back only when its box is clicked.
        bool autoFrame = d.autoFrame, fullSpeed = d.fullSpeed, benchmark = d.benchmark;
        if (Check(t(kSpeedAutoFrame), autoFrame)) d.autoFrame = autoFrame;
        if (Check(t(kSpeedFullSpeed), fullSpeed)) d.fullSpeed = fullSpeed;
        if (Check(t(kSpeedBenchmark), benchmark)) d.benchmark = benchmark;
        Check(t(kSpeedRewind), model.rewindDraft.enabled);
        // The seconds slider is greyed out while rewind is off, but it keeps its value.
        ImGui::BeginDisabled(!model.rewindDraft.enabled);
        ImGui::SliderInt(t(kSpeedRewindSeconds).c_str(), &model.rewindDraft.seconds, 1, RewindSettings::kMaxSeconds);
        ImGui::EndDisabled();
        // Each statistic pairs a control id with its text and shows as one read-only row.
        for (const auto& [control, value] : model.Statistics(shell.driver.stats))
            ReadOnly(t(control), value);
        Ending end = OkCancel(t);
        EndDialog(t);
        if (end == Ending::Ok) {
            // Speed is applied first and rewind after it, and both happen only on OK.
            model.Ok(shell.driver, shell.settings.speed);
            model.ApplyRewind(shell.settings.rewind, shell.rewind);
        }
        return end == Ending::None && open;
    });
}

void PropertyPanel(ImGuiUi& ui, Shell& shell) {
    PropertyDialog model(shell.console.machine);
    Texts t(kDlgProperty, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 380);
        ImGui::TextUnformatted(t.Plain(kPropertyGroup).c_str());
        // The boxes are bound straight to the model; the machine receives them only through Ok.
        Check(t(kPropertyPerDot), model.perDotBankSwitching);
        Check(t(kPropertyUndocumented), model.allowUndocumentedOpcodes);
        Ending end = OkCancel(t);
        EndDialog(t);
        if (end == Ending::Ok) model.Ok(shell.console.machine);
        return end == Ending::None && open;
    });
}

// A folder choice: "in the game's folder" or "in this folder" with its
// field and a "..." button, whose file browser fills the field with the
// chosen file's folder.
void FolderChoice(ImGuiUi& ui, const Texts& t, int defaultControl, int folderControl, bool& inFolder,
                  std::string& folder) {
    // Radio buttons need an int, so the bool maps to 0 for the default place and 1 for the chosen
    // folder.
    int choice = inFolder ? 1 : 0;
    ImGui::RadioButton(t(defaultControl).c_str(), &choice, 0);
    ImGui::RadioButton(t(folderControl).c_str(), &choice, 1);
    inFolder = choice == 1;
    ImGui::BeginDisabled(!inFolder);
    // The field leaves 40 pixels for the ... button on the same line.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 40);
    // The control number in the id keeps the folder fields of different tabs apart.
    TextField("###field" + std::to_string(folderControl), folder);
    ImGui::SameLine();
    // The browser is deferred instead of being opened while the frame is drawn. It captures folder
    // by reference, so it writes into the model field this frame shows.
    if (ImGui::Button(("...###browse" + std::to_string(folderControl)).c_str()))
        ui.Defer([&ui, &folder] {
            std::string chosen = ui.ChooseFile(false, 0, nullptr, folder);
            // Only the folder part of the chosen file is kept. An empty answer, as from cancelling
            // the browser, leaves the field unchanged.
            if (!chosen.empty()) folder = SaveSettingsDialog::FolderOf(chosen);
        });
    ImGui::EndDisabled();
}

void SaveSettingsPanel(ImGuiUi& ui, Shell& shell) {
    SaveSettingsDialog model(shell.settings.save);
    Texts t(kDlgSaveSettings, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 520);
        if (ImGui::BeginTabBar("###savetabs")) {
            for (int tab = 0; tab < kSaveTabCount; ++tab) {
                // When GetString returns null, the title is empty; the ###tab id keeps the tab
                // stable either way.
                const char* title = GetString(kSaveTabTitles + tab);
                std::string label = std::string(title ? title : "") + "###tab" + std::to_string(tab);
                // Only the selected tab is drawn. When BeginTabItem returns false, EndTabItem must
                // not be called, so the loop moves on.
                if (!ImGui::BeginTabItem(label.c_str())) continue;
                switch (tab) {
                    case 0:
                        // The three save types, values 0 to 2, are bound straight to the model's
                        // saveType.
                        for (int type = 0; type < 3; ++type)
                            ImGui::RadioButton(t(kSaveTypeOpened + type).c_str(), &model.saveType, type);
                        ImGui::TextWrapped("%s", t.Plain(kSaveTypeNote).c_str());
                        break;
                    case 1:
                        FolderChoice(ui, t, kSaveKrtInGameFolder, kSaveKrtInFolder, model.krtInFolder, model.krtFolder);
                        Check(t(kSaveKrtSeparate), model.krtSeparate);
                        break;
                    case 2:
                        FolderChoice(ui, t, kSaveSavInGameFolder, kSaveSavInFolder, model.savInFolder, model.savFolder);
                        Check(t(kSaveSavTerminate), model.savTerminate);
                        break;
                    // Any tab index past 2 draws the BIOS folder choice.
                    default:
                        FolderChoice(ui, t, kSaveBiosInProgramFolder, kSaveBiosInFolder, model.biosInFolder,
                                     model.biosFolder);
                        break;
                }
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
        Ending end = OkCancel(t);
        EndDialog(t);
        if (end == Ending::Ok) model.Ok(shell.settings.save);
        return end == Ending::None && open;
    });
}

void MoviePanel(ImGuiUi& ui, Shell& shell, bool record) {
    MovieDialog model(shell.console, *shell.movie, record);
    Texts t(kDlgMovie, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 520);
        // Leaves 150 pixels for the Browse button after the path field.
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 150);
        // A copy is shown, so an edit reaches the model only through ChoosePath, never straight
        // into model.path.
        std::string path = model.path;
        if (TextField(t(kMoviePath), path)) model.ChoosePath(path);
        ImGui::SameLine();
        if (ImGui::Button(t.Common(kTextBrowse).c_str()))
            ui.Defer([&] {
                // The model's record flag asks for a save dialog when recording and an open dialog
                // when playing.
                std::string chosen = ui.ChooseFile(model.record, 54, "kmv");
                if (!chosen.empty()) model.ChoosePath(chosen);
            });
        // The title is limited to kMovieTitleMax characters and greyed out when the model says it
        // can't be edited.
        TextField(t(kMovieTitle), model.title, kMovieTitleMax, model.TitleEditable());
        ImGui::BeginDisabled(!model.OptionsEnabled());
        // Maps the bool to a radio value: 0 starts from power on and 1 from a saved state.
        int start = model.fromSnapshot ? 1 : 0;
        ImGui::RadioButton(t(kMovieFromPowerOn).c_str(), &start, 0);
        ImGui::SameLine();
        ImGui::RadioButton(t(kMovieFromState).c_str(), &start, 1);
        model.fromSnapshot = start == 1;
        Check(t(kMoviePad1), model.pad1);
        ImGui::SameLine();
        Check(t(kMoviePad2), model.pad2);
        Check(t(kMovieProtect), model.protect);
        ImGui::EndDisabled();
        ReadOnly(t(kMovieTime), model.timeText);
        ReadOnly(t(kMovieCreator), model.creator);
        ReadOnly(t(kMovieCount), model.CountText());
        Ending end = OkCancel(t);
        EndDialog(t);
        if (end == Ending::Ok) model.Ok();
        return end == Ending::None && open;
    });
}

void CreateNesPanel(ImGuiUi& ui, Shell& shell) {
    CreateNesDialog model;
    Texts t(kDlgCreateNes, ui.Language());
    // Files dropped on the window go to the model while the dialog runs. The handler refers to
    // this local model, so it is cleared once RunModal returns.
    ui.dropHandler = [&model](const std::vector<std::string>& files) { model.DropFiles(files); };
    ui.RunModal([&] {
        bool open = BeginDialog(t, 560);
        CreateNesValues& v = model.values;
        TextField(t(kCreatePrg), v.prgPath);
        TextField(t(kCreateChr), v.chrPath);
        TextField(t(kCreateOutput), v.outputPath);
        ImGui::SetNextItemWidth(80);
        // The mapper number gets an 80-pixel field and at most 10 characters.
        TextField(t(kCreateMapper), v.mapperText, 10);
        Check(t(kCreateVertical), v.verticalMirroring);
        ImGui::SameLine();
        Check(t(kCreateBattery), v.batteryBackup);
        Check(t(kCreateTrainer), v.trainer);
        ImGui::SameLine();
        Check(t(kCreateFourScreen), v.fourScreen);
        ImGui::Separator();
        // These lines show the PRG and CHR sizes, sums and CRCs as the model holds them. The CHR
        // line reuses the PRG's KB label.
        ImGui::Text("PRG %s %s   %s %s   %s %s", CreateNesDialog::KbText(model.prg).c_str(), t.Plain(kCreatePrgKb).c_str(),
                    t.Plain(kCreatePrgSum).c_str(), CreateNesDialog::HexText(model.prg.sum).c_str(),
                    t.Plain(kCreatePrgCrc).c_str(), CreateNesDialog::HexText(model.prg.crc).c_str());
        ImGui::Text("CHR %s %s   %s %s   %s %s", CreateNesDialog::KbText(model.chr).c_str(), t.Plain(kCreatePrgKb).c_str(),
                    t.Plain(kCreateChrSum).c_str(), CreateNesDialog::HexText(model.chr.sum).c_str(),
                    t.Plain(kCreateChrCrc).c_str(), CreateNesDialog::HexText(model.chr.crc).c_str());
        ImGui::Separator();
        // This dialog has no OK or Cancel, so Enter and Escape do nothing. It ends through the
        // close box, Close, or a successful Create.
        bool close = !open;
        if (ImGui::Button(t(kCreateButton).c_str(), ImVec2(90, 0)))
            ui.Defer([&] {
                if (model.Create(shell.console, shell.GameLoadOptions(),
                                 [&](const std::string& path) { return shell.OpenGameFile(path); }))
                    ui.CloseModal();
            });
        ImGui::SameLine();
        if (ImGui::Button(t(kCreateClose).c_str(), ImVec2(90, 0))) close = true;
        ImGui::SameLine();
        // Update asks the model to refresh the figures shown above.
        if (ImGui::Button(t(kCreateUpdate).c_str(), ImVec2(90, 0))) model.Refresh();
        EndDialog(t);
        return !close;
    });
    ui.dropHandler = nullptr;
}

// A list of texts with its position; -1 selects nothing.
void ListChoice(const std::string& label, const std::vector<std::string>& items, int& position) {
    // An out-of-range position, such as -1, shows an empty combo and stays as it is until an item
    // is picked.
    const char* shown = position >= 0 && position < static_cast<int>(items.size()) ? items[position].c_str() : "";
    if (!ImGui::BeginCombo(label.c_str(), shown)) return;
    for (size_t i = 0; i < items.size(); ++i)
        if (ImGui::Selectable(items[i].c_str(), position == static_cast<int>(i))) position = static_cast<int>(i);
    ImGui::EndCombo();
}

// A key set's or the shortcuts' rows: name, the capture arrow, and for a
// key set the autoshot boxes of Start, Select, A and B.
void KeyRows(KeysDialog& model, const Texts& t, KeyCapture target, int firstLabel, int rows,
             std::array<bool, kPadButtons>* autoshot) {
    // SameLine counts from the table column's start.
    if (autoshot) {
        ImGui::SameLine(180);
        ImGui::TextDisabled("%s", t.Plain(1078).c_str());
    }
    // Shortcut rows from 5 on take their labels from separate ids, while every other row counts on
    // from firstLabel.
    auto labelOf = [&](int row) {
        if (target == KeyCapture::Shortcuts && row >= 5)
            return row == 5 ? 1214 : row == 6 ? kKeysRewindLabel : kKeysFrameAdvanceLabel;
        return firstLabel + row;
    };
    // The key names start after the longest label, in every language.
    float keyColumn = 110;
    // Every label is measured first so that all key names line up. For example, a widest label of
    // 150 pixels puts the keys at 24 + 150 + 12 = 186; the column is never left of 110.
    for (int row = 0; row < rows; ++row)
        keyColumn = std::max(keyColumn, 24 + ImGui::CalcTextSize(t.Plain(labelOf(row)).c_str()).x + 12);
    for (int row = 0; row < rows; ++row) {
        // The arrow marks the row that is waiting for a key.
        ImGui::TextUnformatted(model.CaptureRow(target) == row ? "->" : "");
        ImGui::SameLine(24);
        ImGui::TextUnformatted(t.Plain(labelOf(row)).c_str());
        ImGui::SameLine(keyColumn);
        // A key used twice is drawn in red, which the OK check below relies on to warn about.
        if (model.UsedTwice(target, row)) {
            ImGui::TextColored(ImVec4(1.0f, 0.35f, 0.35f, 1.0f), "%s", model.KeyText(target, row).c_str());
        } else {
            ImGui::TextUnformatted(model.KeyText(target, row).c_str());
        }
        // kCaptureOrder maps a row to the pad button it sets, and the autoshot array is indexed by
        // that button rather than by the row.
        int button = KeysDialog::kCaptureOrder[row];
        if (autoshot && (button == kPadStart || button == kPadSelect || button == kPadA || button == kPadB)) {
            ImGui::SameLine(200);
            // The id holds both the target and the row, so the two key sets' boxes do not share
            // state.
            std::string id = "###auto" + std::to_string(static_cast<int>(target)) + "_" + std::to_string(row);
            bool on = (*autoshot)[button];
            // Zero frame padding keeps the box as tall as the text on its row.
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
            if (ImGui::Checkbox(id.c_str(), &on)) (*autoshot)[button] = on;
            ImGui::PopStyleVar();
        }
    }
}

// Dialog 149: OK takes the sticks' present positions as their centres,
// written to the settings file at once.
void CalibrationPanel(ImGuiUi& ui, Shell& shell) {
    Texts t(kDlgCalibration, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 320);
        ImGui::TextWrapped("%s", t.Plain(kTextCalibrationNote).c_str());
        Ending end = OkCancel(t);
        EndDialog(t);
        // Calibration runs only on OK; Cancel, Escape and the close box change nothing.
        if (end == Ending::Ok) shell.input.CalibrateJoysticks();
        return end == Ending::None && open;
    });
}

// The joystick tab's rows: Start, Select, A, B, and where each sits in
// the masks (kept as A, B, Select, Start).
constexpr int kJoystickRowButtons[] = {kPadStart, kPadSelect, kPadA, kPadB};
// Row i's slot in the mask order. For example, row 0, Start, sits in slot 3.
constexpr int kJoystickRowMasks[] = {3, 2, 0, 1};

void KeysPanel(ImGuiUi& ui, Shell& shell) {
    KeysDialog model(shell.settings.keys, shell.console.machine.extDeviceSelection);
    Texts t(kDlgKeys, ui.Language());
    // While the dialog runs, pressed keys go to the model for capture. The callback refers to the
    // local model, so it is cleared after RunModal.
    ui.keyCapture = [&model](int key) { return model.KeyPressed(key); };
    ui.RunModal([&] {
        // Wide enough for every tab's whole title.
        const ImGuiStyle& style = ImGui::GetStyle();
        // Sums each tab title's width plus its padding and spacing. The dialog takes this sum or
        // 500, whichever is larger.
        float tabs = style.WindowPadding.x * 2 + 8;
        for (int tab = 0; tab < kKeysTabCount; ++tab) {
            const char* title = GetString(kKeysTabTitles + tab);
            tabs += ImGui::CalcTextSize(title ? title : "").x + style.FramePadding.x * 2 + style.ItemInnerSpacing.x;
        }
        bool open = BeginDialog(t, std::max(500.0f, tabs));
        KeyConfig& d = model.draft;
        if (ImGui::BeginTabBar("###1217")) {
            for (int tab = 0; tab < kKeysTabCount; ++tab) {
                const char* title = GetString(kKeysTabTitles + tab);
                std::string label = std::string(title ? title : "") + "###ktab" + std::to_string(tab);
                if (!ImGui::BeginTabItem(label.c_str())) continue;
                // model.tab follows each tab as it is drawn, so it always names the selected tab.
                model.tab = tab;
                // Capture buttons are greyed out while any capture runs, so only one target
                // captures at a time.
                bool capturing = model.Capturing() != KeyCapture::None;
                switch (tab) {
                    case 0:
                        if (ImGui::BeginTable("###sets", 2)) {
                            for (int set = 0; set < 2; ++set) {
                                ImGui::TableNextColumn();
                                ImGui::TextUnformatted(t.Plain(1100 + set).c_str());
                                KeyCapture target = set == 0 ? KeyCapture::Set1 : KeyCapture::Set2;
                                // autoshot[0] and [1] belong to the key sets; the joystick tab
                                // uses [2] and [3].
                                KeyRows(model, t, target, 1069, kPadButtons, &d.autoshot[set]);
                                ImGui::BeginDisabled(capturing);
                                if (ImGui::Button(t(set == 0 ? kKeysSet1Capture : kKeysSet2Capture).c_str()))
                                    model.StartCapture(target);
                                ImGui::EndDisabled();
                            }
                            ImGui::EndTable();
                        }
                        break;
                    case 1: {
                        auto names = KeysDialog::JoystickButtonNames();
                        for (int joy = 0; joy < 2; ++joy) {
                            ImGui::TextUnformatted(t.Plain(1102 + joy).c_str());
                            for (int i = 0; i < 4; ++i) {
                                // The position is read, shown and written back every frame,
                                // whether or not it changed.
                                int position = model.JoystickPosition(joy, kJoystickRowMasks[i]);
                                std::string label = t.Plain(1073 + i) + "###joy" + std::to_string(joy) + std::to_string(i);
                                ImGui::SetNextItemWidth(140);
                                ListChoice(label, names, position);
                                model.SetJoystickPosition(joy, kJoystickRowMasks[i], position);
                                ImGui::SameLine(260);
                                bool on = d.autoshot[2 + joy][kJoystickRowButtons[i]];
                                std::string box = t.Plain(1078) + "###jauto" + std::to_string(joy) + std::to_string(i);
                                if (ImGui::Checkbox(box.c_str(), &on)) d.autoshot[2 + joy][kJoystickRowButtons[i]] = on;
                            }
                        }
                        if (ImGui::Button(t(kKeysCalibrate).c_str()))
                            ui.Defer([&] { CalibrationPanel(ui, shell); });
                        break;
                    }
                    case 2:
                        KeyRows(model, t, KeyCapture::Shortcuts, 1158, kShortcutRows, nullptr);
                        ImGui::BeginDisabled(capturing);
                        if (ImGui::Button(t(kKeysShortcutCapture).c_str())) model.StartCapture(KeyCapture::Shortcuts);
                        ImGui::EndDisabled();
                        break;
                    case 3: {
                        auto sets = KeysDialog::KeySetNames();
                        auto joys = KeysDialog::JoystickNames();
                        char label[64];
                        for (int pad = 0; pad < 4; ++pad) {
                            // The label text serves as a printf format filled with the pad's
                            // number, 1 to 4.
                            std::snprintf(label, sizeof label, t.Plain(1104).c_str(), pad + 1);
                            ImGui::TextUnformatted(label);
                            // Stored values are one less than list positions. A stored -1 shows
                            // the first entry, and picking the first entry stores -1.
                            int key = d.padKey[pad] + 1, joy = d.padJoy[pad] + 1;
                            ImGui::SetNextItemWidth(140);
                            ListChoice("###padkey" + std::to_string(pad), sets, key);
                            ImGui::SameLine();
                            ImGui::SetNextItemWidth(140);
                            ListChoice("###padjoy" + std::to_string(pad), joys, joy);
                            d.padKey[pad] = key - 1;
                            d.padJoy[pad] = joy - 1;
                        }
                        break;
                    }
                    case 4: {
                        auto names = KeysDialog::ExtDeviceNames();
                        // A 200-pixel list of the expansion devices. The note below it follows the
                        // selection.
                        if (ImGui::BeginListBox("###1197", ImVec2(-1, 200))) {
                            for (size_t i = 0; i < names.size(); ++i)
                                if (ImGui::Selectable(names[i].c_str(), model.extSelection == static_cast<int>(i)))
                                    model.extSelection = static_cast<int>(i);
                            ImGui::EndListBox();
                        }
                        ImGui::TextWrapped("%s", KeysDialog::ExtDeviceNote(model.extSelection).c_str());
                        // Detail runs deferred, after the frame is drawn, with the shell's input.
                        if (ImGui::Button(t(kKeysDetail).c_str())) ui.Defer([&] { model.Detail(shell.input); });
                        break;
                    }
                    default: {
                        // autoshotSpeed counts from 1 and the list from 0, so the value is shifted
                        // down and then back up.
                        int speed = d.autoshotSpeed - 1;
                        ListChoice("###1210", KeysDialog::SpeedNames(), speed);
                        d.autoshotSpeed = speed + 1;
                        ImGui::TextWrapped("%s", t.Plain(kKeysSpeedNote).c_str());
                        break;
                    }
                }
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
        // While a key is being captured, OK and Cancel are neither drawn nor read, so Enter and
        // Escape can be captured as keys.
        Ending end = model.Capturing() != KeyCapture::None ? Ending::None : OkCancel(t);
        EndDialog(t);
        // Keys used twice are kept only when the user says so.
        if (end == Ending::Ok) {
            std::string question = model.UsedTwiceQuestion();
            // Answering no keeps the dialog open and unapplied. A yes, or no doubled key at all,
            // applies the keys.
            if (!question.empty() && !shell.host.ShowMessage(question, MessageKind::Question)) return true;
            model.Ok(shell.settings.keys, shell.input);
        }
        // After OK the dialog closes, since end is no longer None.
        return end == Ending::None && open;
    });
    ui.keyCapture = nullptr;
}

void LanguagePanel(ImGuiUi& ui, Shell& shell) {
    LanguageDialog model(LanguageDialog::ProgramLanguages(), shell.settings.language);
    Texts t(kDlgLanguage, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 360);
        // A double click on an entry accepts it just as OK does.
        bool accept = false;
        if (ImGui::BeginListBox("###1067", ImVec2(-1, 120))) {
            for (size_t i = 0; i < model.entries.size(); ++i) {
                if (ImGui::Selectable(model.entries[i].name.c_str(), model.selected == static_cast<int>(i),
                                      ImGuiSelectableFlags_AllowDoubleClick)) {
                    model.selected = static_cast<int>(i);
                    if (ImGui::IsMouseDoubleClicked(0)) accept = true;
                }
            }
            ImGui::EndListBox();
        }
        Ending end = OkCancel(t);
        EndDialog(t);
        // The dialog closes only when Ok succeeds; a failing Ok keeps it open.
        if ((end == Ending::Ok || accept) && model.Ok(shell.host, shell.settings.language)) return false;
        // Cancel, Escape or the close box ends the dialog without applying anything.
        return end != Ending::Cancel && open;
    });
    // Whatever the answer, the menu and the title follow the setting.
    int language = shell.settings.language.language;
    // Falls back to English when the stored language can't be selected, and then selects the
    // language that will be shown.
    if (!SelectLanguage(language)) language = kLanguageEnglish;
    SelectLanguage(language);
    // The menus follow through the UI's language, and the window title is set again in that
    // language.
    ui.SetLanguage(language);
    shell.host.SetWindowTitle(AboutDialog::Name());
}

void AboutPanel(ImGuiUi& ui) {
    AboutDialog model({});  // this program loads no language plug-ins
    Texts t(kDlgAbout, ui.Language());
    // nextTick starts at the present time, so the first frame already runs one tick.
    uint32_t nextTick = ui.shell().host.Milliseconds();
    ui.RunModal([&] {
        bool open = BeginDialog(t, 340);
        ImGui::TextUnformatted(AboutDialog::Name().c_str());
        constexpr float kHeight = 160;
        ImGui::BeginChild("###1306", ImVec2(-1, kHeight), true, ImGuiWindowFlags_NoScrollbar);
        // Catches up on every kTickMs step that has passed since the last frame, so scrolling
        // keeps its speed at any frame rate. The signed difference keeps working across a wrap of
        // the millisecond counter. For example, if kTickMs were 20, a frame 45 ms past nextTick
        // would run 3 ticks and leave nextTick 15 ms ahead.
        for (; static_cast<int32_t>(ui.shell().host.Milliseconds() - nextTick) >= 0; nextTick += AboutDialog::kTickMs)
            model.Tick(static_cast<int>(kHeight) - 6);
        ImVec2 origin = ImGui::GetCursorScreenPos();
        for (size_t n = 0; n < model.Lines().size(); ++n) {
            float y = static_cast<float>(model.Offset() + AboutDialog::kLineHeight * static_cast<int>(n));
            // Lines lying wholly above or below the 160-pixel area are skipped.
            if (y < -AboutDialog::kLineHeight || y > kHeight) continue;
            // Lines are drawn through the draw list at computed offsets, not as widgets, so partly
            // visible lines are clipped by the child region.
            ImGui::GetWindowDrawList()->AddText(ImVec2(origin.x + 3, origin.y + y), ImGui::GetColorU32(ImGuiCol_Text),
                                                model.Lines()[n].c_str());
        }
        ImGui::EndChild();
        ImGui::Separator();
        bool ok = ImGui::Button(t.Common(kTextOk).c_str(), ImVec2(90, 0));
        EndDialog(t);
        // OkCancel is not used here, so only the OK button or the close box ends this dialog;
        // Enter and Escape do nothing.
        return open && !ok;
    });
}

std::optional<std::string> BarcodePanel(ImGuiUi& ui, std::string_view current, const Host::BarcodeCheck& accept) {
    std::string text(current);
    std::optional<std::string> result;
    Texts t(kDlgBarcode, ui.Language());
    // The edit takes focus on the first frame and again after a code is rejected.
    bool focusEdit = true;
    ui.RunModal([&] {
        bool open = BeginDialog(t, 400);
        if (focusEdit) ImGui::SetKeyboardFocusHere();
        focusEdit = false;
        TextField(t(kBarcodeText), text, kBarcodeTextMax);
        ImGui::TextWrapped("%s", t.Plain(kBarcodeNote).c_str());
        Ending end = OkCancel(t);
        EndDialog(t);
        // An invalid code leaves the dialog open, back on the edit.
        if (end == Ending::Ok && !accept(text)) {
            focusEdit = true;
            // Returns open rather than true, so the close box still ends the dialog in that frame.
            return open;
        }
        // result stays empty when the dialog is cancelled or closed.
        if (end == Ending::Ok) result = text;
        return end == Ending::None && open;
    });
    return result;
}

std::optional<Host::VsDialogChoice> VsPanel(ImGuiUi& ui, const Host::VsDialogChoice& current) {
    VsDialog model(current);
    std::optional<Host::VsDialogChoice> result;
    Texts t(kDlgVs, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 420);
        auto names = VsDialog::PaletteNames();
        // Clamped so that an out-of-range palette still shows a valid name. The model keeps its
        // own value until an item is picked.
        int palette = std::clamp(model.choice.palette, 0, static_cast<int>(names.size()) - 1);
        if (ImGui::BeginCombo(t(kVsPalette).c_str(), names[palette].c_str())) {
            for (size_t i = 0; i < names.size(); ++i)
                if (ImGui::Selectable(names[i].c_str(), palette == static_cast<int>(i)))
                    model.choice.palette = static_cast<int>(i);
            ImGui::EndCombo();
        }
        ImGui::TextUnformatted(t.Plain(kVsBox1).c_str());
        // Eight boxes, labelled 1 to 8, all sit on one row.
        for (int box = 0; box < 8; ++box) {
            bool on = model.Box(box);
            if (ImGui::Checkbox((std::to_string(box + 1) + "###box" + std::to_string(box)).c_str(), &on))
                model.SetBox(box, on);
            if (box != 7) ImGui::SameLine();
        }
        // The two sample boxes are greyed out and bound to locals fixed on and off, so they never
        // change the choice.
        ImGui::BeginDisabled();
        bool on = true, off = false;
        ImGui::Checkbox(t(kVsSampleOn).c_str(), &on);
        ImGui::SameLine();
        ImGui::Checkbox(t(kVsSampleOff).c_str(), &off);
        ImGui::EndDisabled();
        Ending end = OkCancel(t);
        EndDialog(t);
        if (end == Ending::Ok) result = model.choice;
        return end == Ending::None && open;
    });
    return result;
}

std::optional<KaraokeSettings> KaraokePanel(ImGuiUi& ui, const KaraokeSettings& current) {
    KaraokeDialog model(current);
    std::optional<KaraokeSettings> result;
    Texts t(kDlgKaraoke, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 400);
        auto names = model.PackNames();
        uint32_t& pack = model.settings.packSelection;
        // A pack index past the end of the list shows an empty combo.
        if (ImGui::BeginCombo(t(kKaraokePack).c_str(), pack < names.size() ? names[pack].c_str() : "")) {
            for (size_t i = 0; i < names.size(); ++i)
                if (ImGui::Selectable(names[i].c_str(), pack == i)) pack = static_cast<uint32_t>(i);
            ImGui::EndCombo();
        }
        // autoSing true maps to radio 0, the computer; false maps to 1, the player.
        int sing = model.settings.autoSing ? 0 : 1;
        ImGui::RadioButton(t(kKaraokeComputer).c_str(), &sing, 0);
        ImGui::RadioButton(t(kKaraokePlayer).c_str(), &sing, 1);
        model.settings.autoSing = sing == 0;
        Ending end = OkCancel(t);
        EndDialog(t);
        if (end == Ending::Ok) result = model.settings;
        return end == Ending::None && open;
    });
    return result;
}

// One choice of a list box of texts.
void ListBox(const char* id, const std::vector<std::string>& texts, int& selected, int rows) {
    // The height fits `rows` lines plus 4 pixels.
    if (!ImGui::BeginListBox(id, ImVec2(-1, ImGui::GetTextLineHeightWithSpacing() * static_cast<float>(rows) + 4)))
        return;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Pushing the index as an id keeps items with the same text apart.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(texts[i].c_str(), selected == static_cast<int>(i))) selected = static_cast<int>(i);
        ImGui::PopID();
    }
    ImGui::EndListBox();
}

}  // namespace

std::optional<int> RunVideoDialog(ImGuiUi& ui, Shell& shell) {
    const VideoModes& modes = shell.videoModes;
    VideoDialog model(shell.settings.displayMode, modes.list, modes.directDraw, modes.current,
                      modes.CurrentSituation());
    // Both text lists are built once when the dialog opens, not every frame.
    std::vector<std::string> modeTexts = model.ModeTexts();
    std::vector<std::string> situationTexts = VideoDialog::SituationTexts();
    std::optional<int> result;
    Texts t(kDlgVideo, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 640);
        // The mode and its values on the left, the situations and their
        // methods on the right.
        ImGui::Columns(2, "###155_columns", false);
        ImGui::TextUnformatted(t.Plain(kVideoModeLabel).c_str());
        ListBox("###155_modes", modeTexts, model.selectedMode, 4);
        ImGui::TextUnformatted(t.Plain(kVideoSizeGroup).c_str());
        int& size = model.SizeMode();
        for (int m = 0; m < 4; ++m) {
            // Two radio buttons per row: each odd m continues its row at 40% of the column width.
            if (m % 2 == 1) ImGui::SameLine(ImGui::GetColumnWidth() * 0.4f);
            ImGui::RadioButton(t(kVideoSizeX1 + m).c_str(), &size, m);
        }
        // The free size fields are enabled only for the fourth size choice, value 3.
        ImGui::BeginDisabled(size != 3);
        ImGui::PushItemWidth(ImGui::GetColumnWidth() * 0.3f);
        // A step of 0 hides the +/- buttons.
        ImGui::InputInt(t(kVideoSizeX).c_str(), &model.SizeX(), 0);
        ImGui::SameLine();
        ImGui::InputInt(t(kVideoSizeY).c_str(), &model.SizeY(), 0);
        ImGui::PopItemWidth();
        ImGui::EndDisabled();
        bool boot = model.Boot(), fullDefault = model.FullDefault();
        if (Check(t(kVideoBoot), boot)) model.SetBoot(boot);
        ImGui::BeginDisabled(!model.FullDefaultEnabled());
        if (Check(t(kVideoFullDefault), fullDefault)) model.SetFullDefault(fullDefault);
        ImGui::EndDisabled();
        DisplayModeSettings& d = model.draft;
        Check(t(kVideoSavePosition), d.savePosition);
        Check(t(kVideoTopMost), d.topMost);
        Check(t(kVideoNoMessage), d.noMessage);
        Check(t(kVideoAutoSearch), d.autoDrawMode);
        ImGui::NextColumn();
        ImGui::TextUnformatted(t.Plain(kVideoSituationLabel).c_str());
        ListBox("###155_situations", situationTexts, model.selectedSituation, 8);
        ImGui::TextUnformatted(t.Plain(kVideoMethodGroup).c_str());
        for (int box = 0; box < kVideoMethodCount; ++box) {
            bool on = model.MethodChecked(box);
            ImGui::BeginDisabled(!model.MethodEnabled(box));
            if (Check(t(kVideoMethod0 + box), on)) model.SetMethod(box, on);
            ImGui::EndDisabled();
        }
        ImGui::Columns(1);
        Ending end = OkCancel(t);
        EndDialog(t);
        if (end == Ending::Ok) {
            // result carries Ok's return value to the caller. The display-mode settings are also
            // written to the profile, and noMessage is passed to the display at once.
            result = model.Ok(shell.settings.displayMode);
            shell.settings.displayMode.Write(shell.profile);
            shell.display.noMessage = shell.settings.displayMode.noMessage;
        }
        return end == Ending::None && open;
    });
    return result;
}

std::optional<int> RunTabletDialog(ImGuiUi& ui, int mode) {
    std::optional<int> result;
    Texts t(kDlgTablet, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 440);
        ImGui::RadioButton(t(kTabletFaithful).c_str(), &mode, 0);
        ImGui::RadioButton(t(kTabletEasy).c_str(), &mode, 1);
        ImGui::TextWrapped("%s", t.Plain(kTabletNote).c_str());
        Ending end = OkCancel(t);
        EndDialog(t);
        // Any mode other than 1 is returned as 0.
        if (end == Ending::Ok) result = mode == 1 ? 1 : 0;
        return end == Ending::None && open;
    });
    return result;
}

void BindBoardDialogs(ImGuiUi& ui, BoardDialogHost& host, Shell& shell) {
    // Each lambda keeps a reference to ui, which must outlive the host and the console's board
    // links.
    host.barcodeDialog = [&ui](std::string_view text, const Host::BarcodeCheck& accept) {
        return BarcodePanel(ui, text, accept);
    };
    host.vsDialog = [&ui](const Host::VsDialogChoice& current) { return VsPanel(ui, current); };
    shell.console.boardLinks.editKaraoke = [&ui](const KaraokeSettings& current) { return KaraokePanel(ui, current); };
}

bool HasCommandDialog(int command) {
    switch (command) {
        case kCmdSound:
        case kCmdSpeed:
        // kCmdVideoOptions counts as having a dialog, but RunCommandDialog does not handle it;
        // RunVideoDialog opens that dialog and returns its result.
        case kCmdVideoOptions:
        case kCmdProperty:
        case kCmdSaveSettings:
        case kCmdMoviePlay:
        case kCmdMovieRecord:
        case kCmdCreateNes:
        case kCmdLanguage:
        case kCmdKeys:
        case kCmdAbout: return true;
        default: return false;
    }
}

void RunCommandDialog(ImGuiUi& ui, Shell& shell, int command) {
    // Each panel returns once its dialog has ended, and unknown commands do nothing.
    switch (command) {
        case kCmdSound: SoundPanel(ui, shell); break;
        case kCmdSpeed: SpeedPanel(ui, shell); break;
        case kCmdProperty: PropertyPanel(ui, shell); break;
        case kCmdSaveSettings: SaveSettingsPanel(ui, shell); break;
        case kCmdMoviePlay: MoviePanel(ui, shell, false); break;
        case kCmdMovieRecord: MoviePanel(ui, shell, true); break;
        case kCmdCreateNes: CreateNesPanel(ui, shell); break;
        case kCmdLanguage: LanguagePanel(ui, shell); break;
        case kCmdKeys: KeysPanel(ui, shell); break;
        case kCmdAbout: AboutPanel(ui); break;
        default: break;
    }
}

}  // namespace korvanta
