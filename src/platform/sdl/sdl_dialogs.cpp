/*
 * Builds the Dear ImGui faces of the portable dialog models for sound, speed, machine properties,
 * save folders, movies and building a cartridge image. Each panel makes its model from the shell's
 * current state. It then hands SdlUi::RunModal a frame function that draws widgets straight onto
 * the model's fields and returns false once OK, Cancel, the close box or a model action ends the
 * dialog. Edited values go back only through the model's Ok method, or through Create for the
 * cartridge dialog. File choosers run through SdlUi::Defer rather than inside the frame.
 * HasCommandDialog and RunCommandDialog must name the same commands.
 */
#include "platform/sdl/sdl_dialogs.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "app/shell.h"
#include "platform/sdl/sdl_ui.h"
#include "text/strings.h"
#include "ui/create_nes_dialog.h"
#include "ui/dialog_texts.h"
#include "ui/movie_dialog.h"
#include "ui/property_dialog.h"
#include "ui/save_settings_dialog.h"
#include "ui/sound_dialog.h"
#include "ui/speed_dialog.h"

namespace korvanta {
namespace {

// Binds one dialog's texts to the chosen language, with stable widget ids.
class Texts {
public:
    Texts(int dialog, int language) : dialog_(dialog), language_(language) {}
    // Dear ImGui treats the text after "###" as the widget's id, so the id stays "dialog_control"
    // whatever language the label is in; for example, dialog 5 and control 12 give "###5_12".
    std::string operator()(int control) const {
        return DialogString(dialog_, control, language_) + "###" + std::to_string(dialog_) + "_" +
               std::to_string(control);
    }
    // Just the text, for plain lines and formatted output where an id suffix would show.
    std::string Plain(int control) const { return DialogString(dialog_, control, language_); }
    // Shared texts such as OK and Cancel take the id "c" plus the control number, which is the
    // same in every dialog.
    std::string Common(int control) const {
        return DialogString(kDlgCommon, control, language_) + "###c" + std::to_string(control);
    }

private:
    int dialog_;
    int language_;
};

// A dialog window in the middle of the main window; false when its close
// box was clicked.
bool BeginDialog(const Texts& t, float width) {
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The 0.5 pivot centres the window on the main viewport's centre. Its width is clamped to 8
    // pixels less than the viewport, and a height of 0 lets it fit its contents.
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(width, viewport->Size.x - 8), 0), ImGuiCond_Always);
    // Dear ImGui clears this when the close box is clicked. Begin's result is not used, so each
    // caller must call ImGui::End after its widgets.
    bool open = true;
    ImGui::Begin(t(kTextTitle).c_str(), &open,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoResize);
    return open;
}

enum class Ending { None, Ok, Cancel };

// OK and Cancel at the foot of a dialog.
Ending OkCancel(const Texts& t) {
    ImGui::Separator();
    // A click returns at once, so only one ending is reported per frame.
    if (ImGui::Button(t.Common(kTextOk).c_str(), ImVec2(90, 0))) return Ending::Ok;
    ImGui::SameLine();
    if (ImGui::Button(t.Common(kTextCancel).c_str(), ImVec2(90, 0))) return Ending::Cancel;
    return Ending::None;
}

bool Check(const std::string& label, bool& value) { return ImGui::Checkbox(label.c_str(), &value); }

// Edits value through a zeroed 512-byte buffer: at most limit characters, and never more than 511,
// are copied in and accepted. For example, limit 10 gives a buffer size of 11 for 10 characters.
// value is replaced only on a change, so a longer string stays whole until it is edited.
bool TextField(const std::string& label, std::string& value, size_t limit = 511, bool enabled = true) {
    char buffer[512] = {};
    value.copy(buffer, std::min(limit, sizeof buffer - 1));
    if (!enabled) ImGui::BeginDisabled();
    bool changed = ImGui::InputText(label.c_str(), buffer, std::min(limit + 1, sizeof buffer));
    if (!enabled) ImGui::EndDisabled();
    if (changed) value = buffer;
    return changed;
}

void ReadOnly(const std::string& label, const std::string& value) {
    ImGui::LabelText(label.c_str(), "%s", value.c_str());
}

void SoundPanel(SdlUi& ui, Shell& shell) {
    SoundDialog model(shell.console);
    Texts t(kDlgSound, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 420);
        auto rates = SoundDialog::RateTexts();
        // The rate index picks the combo's shown text, so it must be a valid index into RateTexts.
        if (ImGui::BeginCombo(t(kSoundRate).c_str(), rates[model.rateIndex].c_str())) {
            for (size_t i = 0; i < rates.size(); ++i)
                if (ImGui::Selectable(rates[i].c_str(), model.rateIndex == static_cast<int>(i)))
                    model.rateIndex = static_cast<int>(i);
            ImGui::EndCombo();
        }
        // Channel boxes sit three to a row: after the first and second box of a row, the next
        // moves to x 130 and then 260. After the third box no SameLine is called, so a new row
        // starts.
        for (int c = 0; c < SoundDialog::kChannels; ++c) {
            bool on = model.Channel(c);
            if (Check(t(kSoundChannel0 + c), on)) model.SetChannel(c, on);
            if (c % 3 != 2) ImGui::SameLine(static_cast<float>((c % 3 + 1) * 130));
        }
        ImGui::SliderInt(t(kSoundVolume).c_str(), &model.volume, 0, SoundSettings::kMaxVolume);
        Check(t(kSoundOutput), model.output);
        Check(t(kSoundNoReverb), model.noReverb);
        // The DirectSound box is shown but locked when SoundDialog reports it unavailable.
        ImGui::BeginDisabled(!SoundDialog::DirectSoundEnabled());
        Check(t(kSoundDirectSound), model.directSound);
        ImGui::EndDisabled();
        ImGui::SliderInt(t(kSoundBufferSize).c_str(), &model.bufferSize, 1, SoundSettings::kMaxBufferSize);
        Ending end = OkCancel(t);
        ImGui::End();
        if (end == Ending::Ok) model.Ok(shell.host);
        // Cancel and the close box both go to the model's Cancel; OK alone applies through the
        // host.
        if (end == Ending::Cancel || !open) model.Cancel();
        return end == Ending::None && open;
    });
}

void SpeedPanel(SdlUi& ui, Shell& shell) {
    SpeedDialog model(shell.settings.speed);
    Texts t(kDlgSpeed, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 380);
        // The widgets edit the model's draft; shell.settings.speed and the driver change only
        // through Ok.
        SpeedSettings& d = model.draft;
        ImGui::SliderInt(t(kSpeedDrawFrame).c_str(), &d.drawFrame, 1, SpeedSettings::kMaxDrawFrame);
        // Execution speed and occupation are locked unless the model allows editing them.
        ImGui::BeginDisabled(!model.SpeedEditable());
        ImGui::SliderInt(t(kSpeedExecSpeed).c_str(), &d.execSpeed, 1, SpeedSettings::kMaxExecSpeed);
        ImGui::SliderInt(t(kSpeedOccupation).c_str(), &d.occupation, 1, SpeedSettings::kMaxOccupation);
        ImGui::EndDisabled();
        // The flags are copied to local bools and written back only when their box is clicked.
        bool autoFrame = d.autoFrame, fullSpeed = d.fullSpeed, benchmark = d.benchmark;
        if (Check(t(kSpeedAutoFrame), autoFrame)) d.autoFrame = autoFrame;
        if (Check(t(kSpeedFullSpeed), fullSpeed)) d.fullSpeed = fullSpeed;
        if (Check(t(kSpeedBenchmark), benchmark)) d.benchmark = benchmark;
        // Statistics are read from the driver's counters every frame, so the read-only rows follow
        // the running figures.
        for (const auto& [control, value] : model.Statistics(shell.driver.stats))
            ReadOnly(t(control), value);
        Ending end = OkCancel(t);
        ImGui::End();
        // Cancel and the close box just end the modal without touching the driver or the settings.
        if (end == Ending::Ok) model.Ok(shell.driver, shell.settings.speed);
        return end == Ending::None && open;
    });
}

void PropertyPanel(SdlUi& ui, Shell& shell) {
    PropertyDialog model(shell.console.machine);
    Texts t(kDlgProperty, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 380);
        ImGui::TextUnformatted(t.Plain(kPropertyGroup).c_str());
        Check(t(kPropertyPerDot), model.perDotBankSwitching);
        Check(t(kPropertyUndocumented), model.allowUndocumentedOpcodes);
        Ending end = OkCancel(t);
        ImGui::End();
        // OK writes the two switches back to the machine.
        if (end == Ending::Ok) model.Ok(shell.console.machine);
        return end == Ending::None && open;
    });
}

// A folder choice: "in the game's folder" or "in this folder" with its
// field and a "..." button, whose file browser fills the field with the
// chosen file's folder.
void FolderChoice(SdlUi& ui, const Texts& t, int defaultControl, int folderControl, bool& inFolder,
                  std::string& folder) {
    // Both radio buttons share one int: 0 for the default place, 1 for the chosen folder.
    int choice = inFolder ? 1 : 0;
    ImGui::RadioButton(t(defaultControl).c_str(), &choice, 0);
    ImGui::RadioButton(t(folderControl).c_str(), &choice, 1);
    inFolder = choice == 1;
    // The field and the browse button are locked while the default place is chosen.
    ImGui::BeginDisabled(!inFolder);
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 40);
    // The ids carry the folder control, so the fields and buttons of different tabs stay apart.
    TextField("###field" + std::to_string(folderControl), folder);
    ImGui::SameLine();
    if (ImGui::Button(("...###browse" + std::to_string(folderControl)).c_str()))
        ui.Defer([&ui, &folder] {
            ui.browseFolder = folder;
            std::string chosen = ui.ChooseFile(false, 0, nullptr);
            if (!chosen.empty()) folder = SaveSettingsDialog::FolderOf(chosen);
        });
    ImGui::EndDisabled();
}

void SaveSettingsPanel(SdlUi& ui, Shell& shell) {
    SaveSettingsDialog model(shell.settings.save);
    Texts t(kDlgSaveSettings, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 520);
        if (ImGui::BeginTabBar("###savetabs")) {
            for (int tab = 0; tab < kSaveTabCount; ++tab) {
                const char* title = GetString(kSaveTabTitles + tab);
                // Tab titles come from the string table, with an empty title if a string is
                // missing. The "###tab" id keeps each tab's identity whatever the title.
                std::string label = std::string(title ? title : "") + "###tab" + std::to_string(tab);
                // BeginTabItem returns true only for the selected tab, and EndTabItem is called
                // only for that tab.
                if (!ImGui::BeginTabItem(label.c_str())) continue;
                // Tab 0 holds the save type, tabs 1 and 2 the krt and sav folders, and any later
                // tab the bios folder.
                switch (tab) {
                    case 0:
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
        ImGui::End();
        if (end == Ending::Ok) model.Ok(shell.settings.save);
        return end == Ending::None && open;
    });
}

void MoviePanel(SdlUi& ui, Shell& shell, bool record) {
    // shell.movie is dereferenced here, so a movie object must exist; record chooses recording
    // over playing.
    MovieDialog model(shell.console, *shell.movie, record);
    Texts t(kDlgMovie, ui.Language());
    ui.RunModal([&] {
        bool open = BeginDialog(t, 520);
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 150);
        // The path is edited on a copy, so each change goes through ChoosePath rather than being
        // stored directly.
        std::string path = model.path;
        if (TextField(t(kMoviePath), path)) model.ChoosePath(path);
        ImGui::SameLine();
        if (ImGui::Button(t.Common(kTextBrowse).c_str()))
            ui.Defer([&] {
                std::string chosen = ui.ChooseFile(model.record, 54, "kmv");
                if (!chosen.empty()) model.ChoosePath(chosen);
            });
        // The title is capped at kMovieTitleMax characters and is locked when the model says it
        // can't be edited.
        TextField(t(kMovieTitle), model.title, kMovieTitleMax, model.TitleEditable());
        ImGui::BeginDisabled(!model.OptionsEnabled());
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
        ImGui::End();
        if (end == Ending::Ok) model.Ok();
        return end == Ending::None && open;
    });
}

void CreateNesPanel(SdlUi& ui, Shell& shell) {
    CreateNesDialog model;
    Texts t(kDlgCreateNes, ui.Language());
    // The drop handler captures the local model by reference, so it is cleared once RunModal
    // returns, before the model goes away.
    ui.dropHandler = [&model](const std::string& file) { model.DropFiles({file}); };
    ui.RunModal([&] {
        bool open = BeginDialog(t, 560);
        CreateNesValues& v = model.values;
        TextField(t(kCreatePrg), v.prgPath);
        TextField(t(kCreateChr), v.chrPath);
        TextField(t(kCreateOutput), v.outputPath);
        ImGui::SetNextItemWidth(80);
        TextField(t(kCreateMapper), v.mapperText, 10);
        Check(t(kCreateVertical), v.verticalMirroring);
        ImGui::SameLine();
        Check(t(kCreateBattery), v.batteryBackup);
        Check(t(kCreateTrainer), v.trainer);
        ImGui::SameLine();
        Check(t(kCreateFourScreen), v.fourScreen);
        ImGui::Separator();
        ImGui::Text("PRG %s %s   %s %s   %s %s", CreateNesDialog::KbText(model.prg).c_str(), t.Plain(kCreatePrgKb).c_str(),
                    t.Plain(kCreatePrgSum).c_str(), CreateNesDialog::HexText(model.prg.sum).c_str(),
                    t.Plain(kCreatePrgCrc).c_str(), CreateNesDialog::HexText(model.prg.crc).c_str());
        // The CHR line reuses the PRG size unit text.
        ImGui::Text("CHR %s %s   %s %s   %s %s", CreateNesDialog::KbText(model.chr).c_str(), t.Plain(kCreatePrgKb).c_str(),
                    t.Plain(kCreateChrSum).c_str(), CreateNesDialog::HexText(model.chr.sum).c_str(),
                    t.Plain(kCreateChrCrc).c_str(), CreateNesDialog::HexText(model.chr.crc).c_str());
        ImGui::Separator();
        // There is no OK and Cancel row here: Close or the close box ends the dialog, and Create
        // ends it only when the model reports success.
        bool close = !open;
        if (ImGui::Button(t(kCreateButton).c_str(), ImVec2(90, 0)))
            ui.Defer([&] {
                if (model.Create(shell.console, shell.GameLoadOptions())) ui.CloseModal();
            });
        ImGui::SameLine();
        if (ImGui::Button(t(kCreateClose).c_str(), ImVec2(90, 0))) close = true;
        ImGui::SameLine();
        if (ImGui::Button(t(kCreateUpdate).c_str(), ImVec2(90, 0))) model.Refresh();
        ImGui::End();
        return !close;
    });
    ui.dropHandler = nullptr;
}

}  // namespace

// Must list the same commands that RunCommandDialog opens.
bool HasCommandDialog(int command) {
    switch (command) {
        case kCmdSound:
        case kCmdSpeed:
        case kCmdProperty:
        case kCmdSaveSettings:
        case kCmdMoviePlay:
        case kCmdMovieRecord:
        case kCmdCreateNes: return true;
        default: return false;
    }
}

void RunCommandDialog(SdlUi& ui, Shell& shell, int command) {
    // Commands not listed fall through and do nothing.
    switch (command) {
        case kCmdSound: SoundPanel(ui, shell); break;
        case kCmdSpeed: SpeedPanel(ui, shell); break;
        case kCmdProperty: PropertyPanel(ui, shell); break;
        case kCmdSaveSettings: SaveSettingsPanel(ui, shell); break;
        case kCmdMoviePlay: MoviePanel(ui, shell, false); break;
        case kCmdMovieRecord: MoviePanel(ui, shell, true); break;
        case kCmdCreateNes: CreateNesPanel(ui, shell); break;
        default: break;
    }
}

}  // namespace korvanta
