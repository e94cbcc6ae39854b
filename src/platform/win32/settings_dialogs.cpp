/*
 * Windows views for the sound, speed, save-settings and property dialogs, plus the dispatcher that
 * opens them by menu command. Each view is a BoundDialog that owns a model object: InitControls
 * copies the model into the controls, and Apply reads the controls back and ends with the model's
 * Ok. Prepare, Command and Notify cover setup and live reactions. RunSettingsDialog maps a command
 * to a view and its template; HasSettingsDialog names the same commands.
 */
#include "platform/win32/settings_dialogs.h"

#include <commctrl.h>

#include <array>
#include <span>

#include "app/shell.h"
#include "platform/win32/dialog_controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/game_dialogs.h"
#include "platform/win32/win32_text.h"
#include "text/strings.h"
#include "ui/dialog_texts.h"
#include "ui/menu.h"
#include "ui/property_dialog.h"
#include "ui/save_settings_dialog.h"
#include "ui/sound_dialog.h"
#include "ui/speed_dialog.h"

namespace korvanta {
namespace {

// The model is built from the shell's console; Ok later takes the host.
class SoundView final : public BoundDialog {
public:
    explicit SoundView(Shell& shell) : shell_(shell), model_(shell.console) {}

    void InitControls() override {
        FillCombo(window, kSoundRate, SoundDialog::RateTexts(), model_.rateIndex);
        for (int c = 0; c < SoundDialog::kChannels; ++c) SetCheck(window, kSoundChannel0 + c, model_.Channel(c));
        SetTrackbar(window, kSoundVolume, 0, SoundSettings::kMaxVolume, SoundDialog::kVolumeStep, model_.volume);
        SetCheck(window, kSoundOutput, model_.output);
        SetCheck(window, kSoundNoReverb, model_.noReverb);
        SetCheck(window, kSoundDirectSound, model_.directSound);
        SetTrackbar(window, kSoundBufferSize, 1, SoundSettings::kMaxBufferSize, SoundDialog::kBufferStep,
                    model_.bufferSize);
    }

private:
    // The channel boxes act at once, so the change is heard meanwhile.
    bool Command(WPARAM wParam) override {
        int id = LOWORD(wParam);
        // The channel boxes must be kSoundChannels consecutive ids from kSoundChannel0, and only a
        // click counts. Any other command returns false and is left to the base class. For
        // example, a click on kSoundChannel0 + 2 sets channel 2 from that box's check state.
        if (id < kSoundChannel0 || id >= kSoundChannel0 + SoundDialog::kChannels || HIWORD(wParam) != BN_CLICKED)
            return false;
        model_.SetChannel(id - kSoundChannel0, Checked(window, id));
        return true;
    }

    void Apply() override {
        model_.rateIndex = ComboSelection(window, kSoundRate);
        model_.volume = TrackbarValue(window, kSoundVolume);
        model_.output = Checked(window, kSoundOutput);
        model_.noReverb = Checked(window, kSoundNoReverb);
        model_.bufferSize = TrackbarValue(window, kSoundBufferSize);
        model_.Ok(shell_.host);
    }

    // Cancelling goes through the model, because SetChannel has already changed it while the
    // dialog was open.
    void Cancelled() override { model_.Cancel(); }

    Shell& shell_;
    SoundDialog model_;
};

// Edits work on the model's draft and rewindDraft copies. Nothing reaches the settings, driver or
// rewind until Apply.
class SpeedView final : public BoundDialog {
public:
    explicit SpeedView(Shell& shell) : shell_(shell), model_(shell.settings.speed, shell.settings.rewind) {}

    void InitControls() override {
        const SpeedSettings& d = model_.draft;
        // Values are written unsigned (FALSE); negative numbers would show as large unsigned
        // values.
        SetDlgItemInt(window, kSpeedDrawFrame, static_cast<UINT>(d.drawFrame), FALSE);
        SetDlgItemInt(window, kSpeedExecSpeed, static_cast<UINT>(d.execSpeed), FALSE);
        SetDlgItemInt(window, kSpeedOccupation, static_cast<UINT>(d.occupation), FALSE);
        SetCheck(window, kSpeedAutoFrame, d.autoFrame);
        SetCheck(window, kSpeedFullSpeed, d.fullSpeed);
        SetCheck(window, kSpeedBenchmark, d.benchmark);
        SetCheck(window, kSpeedRewind, model_.rewindDraft.enabled);
        SetDlgItemInt(window, kSpeedRewindSeconds, static_cast<UINT>(model_.rewindDraft.seconds), FALSE);
        Refresh();
    }

private:
    // Each of the four number fields takes at most three characters, so typed values stay within 0
    // to 999.
    bool Prepare() override {
        for (int id : {kSpeedDrawFrame, kSpeedExecSpeed, kSpeedOccupation, kSpeedRewindSeconds})
            SendDlgItemMessageW(window, id, EM_LIMITTEXT, 3, 0);
        return true;
    }

    // Only the full-speed, benchmark and rewind boxes react at once. Take copies every control
    // into the draft first, because Refresh decides from the draft, not from the controls.
    bool Command(WPARAM wParam) override {
        if (LOWORD(wParam) != kSpeedFullSpeed && LOWORD(wParam) != kSpeedBenchmark && LOWORD(wParam) != kSpeedRewind)
            return false;
        Take();
        Refresh();
        return true;
    }

    // Take runs first so edits made since the last checkbox click are not lost. The speed draft
    // and the rewind draft are then applied separately.
    void Apply() override {
        Take();
        model_.Ok(shell_.driver, shell_.settings.speed);
        model_.ApplyRewind(shell_.settings.rewind, shell_.rewind);
    }

    void Take() {
        SpeedSettings& d = model_.draft;
        // No success flag is requested, so an empty or non-numeric field reads as 0.
        d.drawFrame = static_cast<int32_t>(GetDlgItemInt(window, kSpeedDrawFrame, nullptr, FALSE));
        d.execSpeed = static_cast<int32_t>(GetDlgItemInt(window, kSpeedExecSpeed, nullptr, FALSE));
        d.occupation = static_cast<int32_t>(GetDlgItemInt(window, kSpeedOccupation, nullptr, FALSE));
        d.autoFrame = Checked(window, kSpeedAutoFrame);
        d.fullSpeed = Checked(window, kSpeedFullSpeed);
        d.benchmark = Checked(window, kSpeedBenchmark);
        model_.rewindDraft.enabled = Checked(window, kSpeedRewind);
        model_.rewindDraft.seconds = static_cast<int32_t>(GetDlgItemInt(window, kSpeedRewindSeconds, nullptr, FALSE));
    }

    // Speed and occupation follow full speed; the statistics show with
    // "Benchmark".
    void Refresh() {
        EnableControl(window, kSpeedExecSpeed, model_.SpeedEditable());
        EnableControl(window, kSpeedOccupation, model_.SpeedEditable());
        EnableControl(window, kSpeedRewindSeconds, model_.rewindDraft.enabled);
        // Every value field is blanked first, so a statistic that Statistics does not return shows
        // nothing. Each returned label id maps to its value field by the same offset; for example,
        // kSpeedStatistics + 2 fills kSpeedStatisticValues + 2.
        for (int i = 0; i < kSpeedStatisticsCount; ++i) SetControlText(window, kSpeedStatisticValues + i, "");
        for (const auto& [control, value] : model_.Statistics(shell_.driver.stats))
            SetControlText(window, control - kSpeedStatistics + kSpeedStatisticValues, value);
    }

    Shell& shell_;
    SpeedDialog model_;
};

// The save settings' tabs: which controls each shows.
constexpr std::array<int, 4> kSaveTypeControls = {kSaveTypeOpened, kSaveTypeNes, kSaveTypeKor, kSaveTypeNote};
constexpr std::array<int, 5> kKrtControls = {kSaveKrtInGameFolder, kSaveKrtInFolder, kSaveKrtFolder, kSaveKrtBrowse,
                                             kSaveKrtSeparate};
constexpr std::array<int, 5> kSavControls = {kSaveSavInGameFolder, kSaveSavInFolder, kSaveSavFolder, kSaveSavBrowse,
                                             kSaveSavTerminate};
constexpr std::array<int, 4> kBiosControls = {kSaveBiosInProgramFolder, kSaveBiosInFolder, kSaveBiosFolder,
                                              kSaveBiosBrowse};
// Each folder choice: its "default folder" button, then the "specific
// folder" one, the field and the "..." button.
constexpr std::array<int, 3> kFolderChoices = {kSaveKrtInGameFolder, kSaveSavInGameFolder, kSaveBiosInProgramFolder};
// The two arrays are aligned by index: Command and EnableFolders use the same i to pair a choice
// with its "..." button.
constexpr std::array<int, 3> kBrowseButtons = {kSaveKrtBrowse, kSaveSavBrowse, kSaveBiosBrowse};

class SaveSettingsView final : public BoundDialog {
public:
    explicit SaveSettingsView(Shell& shell) : shell_(shell), model_(shell.settings.save) {}

    void InitControls() override {
        // Assumes the type buttons have consecutive ids, so saveType 0 to 2 selects
        // kSaveTypeOpened plus that offset. Apply relies on the same layout.
        CheckRadioButton(window, kSaveTypeOpened, kSaveTypeKor, kSaveTypeOpened + model_.saveType);
        FillFolder(kSaveKrtInGameFolder, model_.krtInFolder, model_.krtFolder);
        SetCheck(window, kSaveKrtSeparate, model_.krtSeparate);
        FillFolder(kSaveSavInGameFolder, model_.savInFolder, model_.savFolder);
        SetCheck(window, kSaveSavTerminate, model_.savTerminate);
        FillFolder(kSaveBiosInProgramFolder, model_.biosInFolder, model_.biosFolder);
    }

private:
    bool Prepare() override {
        // Tab titles come from consecutive string ids from kSaveTabTitles; a missing string gives
        // an empty title. ShowTab(0) hides every page except the first before the dialog appears.
        HWND tabs = GetDlgItem(window, kSaveTabs);
        for (int tab = 0; tab < kSaveTabCount; ++tab) {
            const char* title = GetString(kSaveTabTitles + tab);
            std::wstring text = Widen(title ? title : "");
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = text.data();
            SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
        }
        ShowTab(0);
        return true;
    }

    // Only a selection change on the tab control is handled. The tab control's current selection
    // is already the new tab.
    bool Notify(const NMHDR& header) override {
        if (header.idFrom != kSaveTabs || header.code != TCN_SELCHANGE) return false;
        ShowTab(static_cast<int>(SendDlgItemMessageW(window, kSaveTabs, TCM_GETCURSEL, 0, 0)));
        return true;
    }

    bool Command(WPARAM wParam) override {
        int id = LOWORD(wParam);
        // Either radio button of a choice re-evaluates which fields are enabled. A "..." button
        // browses for the field two ids past its choice.
        for (size_t i = 0; i < kFolderChoices.size(); ++i) {
            if (id == kFolderChoices[i] || id == kFolderChoices[i] + 1) {
                EnableFolders();
                return true;
            }
            if (id == kBrowseButtons[i]) {
                Browse(kFolderChoices[i] + 2);
                return true;
            }
        }
        return false;
    }

    // A true inFolder selects the second ("specific folder") button. The field is filled even when
    // it ends up disabled.
    void FillFolder(int choice, bool inFolder, const std::string& folder) {
        CheckRadioButton(window, choice, choice + 1, inFolder ? choice + 1 : choice);
        SetControlText(window, choice + 2, folder);
        EnableFolders();
    }

    // A folder field and its button only with the "specific folder" choice.
    void EnableFolders() {
        for (size_t i = 0; i < kFolderChoices.size(); ++i) {
            bool inFolder = Checked(window, kFolderChoices[i] + 1);
            EnableControl(window, kFolderChoices[i] + 2, inFolder);
            EnableControl(window, kBrowseButtons[i], inFolder);
        }
    }

    // Every control on every page is shown or hidden on each call. The pages' order must match the
    // tab order inserted in Prepare.
    void ShowTab(int tab) {
        const std::array<std::span<const int>, kSaveTabCount> pages = {kSaveTypeControls, kKrtControls, kSavControls,
                                                                       kBiosControls};
        for (int page = 0; page < kSaveTabCount; ++page)
            for (int id : pages[page]) ShowControl(window, id, page == tab);
    }

    // The folder part of a chosen file goes into the field.
    void Browse(int field) {
        // The field's current text is passed to the file dialog. An empty result leaves the field
        // as it was.
        std::string chosen = FileDialog(window, 0, nullptr, false, ControlText(window, field));
        if (!chosen.empty()) SetControlText(window, field, SaveSettingsDialog::FolderOf(chosen));
    }

    void Apply() override {
        // If none of the three type buttons is checked, saveType keeps its previous value.
        for (int type = 0; type < 3; ++type)
            if (Checked(window, kSaveTypeOpened + type)) model_.saveType = type;
        model_.krtInFolder = Checked(window, kSaveKrtInFolder);
        model_.krtFolder = ControlText(window, kSaveKrtFolder);
        model_.krtSeparate = Checked(window, kSaveKrtSeparate);
        model_.savInFolder = Checked(window, kSaveSavInFolder);
        model_.savFolder = ControlText(window, kSaveSavFolder);
        model_.savTerminate = Checked(window, kSaveSavTerminate);
        model_.biosInFolder = Checked(window, kSaveBiosInFolder);
        model_.biosFolder = ControlText(window, kSaveBiosFolder);
        model_.Ok(shell_.settings.save);
    }

    Shell& shell_;
    SaveSettingsDialog model_;
};

// Built on the machine itself, not the shell. Ok writes the two checkbox settings back to the
// machine.
class PropertyView final : public BoundDialog {
public:
    explicit PropertyView(Machine& machine) : machine_(machine), model_(machine) {}

    void InitControls() override {
        SetCheck(window, kPropertyPerDot, model_.perDotBankSwitching);
        SetCheck(window, kPropertyUndocumented, model_.allowUndocumentedOpcodes);
    }

private:
    void Apply() override {
        model_.perDotBankSwitching = Checked(window, kPropertyPerDot);
        model_.allowUndocumentedOpcodes = Checked(window, kPropertyUndocumented);
        model_.Ok(machine_);
    }

    Machine& machine_;
    PropertyDialog model_;
};

// The view is a local, so it lives only until OpenModal returns. The arguments are passed by
// reference to the view's constructor.
template <typename View, typename... Arguments>
void RunModal(int templateId, HWND owner, Arguments&... arguments) {
    View view(arguments...);
    OpenModal(view, templateId, owner);
}

}  // namespace

// Must list exactly the commands RunSettingsDialog handles. A command missing here would not be
// routed to it.
bool HasSettingsDialog(int command) {
    switch (command) {
        case kCmdSound:
        case kCmdSpeed:
        case kCmdSaveSettings:
        case kCmdProperty:
        case kCmdMoviePlay:
        case kCmdMovieRecord: return true;
        default: return false;
    }
}

void RunSettingsDialog(HWND owner, Shell& shell, int command) {
    // Runs before any dialog opens, since these dialogs use a tab control and trackbars.
    UseCommonControls();
    switch (command) {
        case kCmdSound: RunModal<SoundView>(kDlgSound, owner, shell); break;
        case kCmdSpeed: RunModal<SpeedView>(kDlgSpeed, owner, shell); break;
        case kCmdSaveSettings: RunModal<SaveSettingsView>(kDlgSaveSettings, owner, shell); break;
        case kCmdProperty: RunModal<PropertyView>(kDlgProperty, owner, shell.console.machine); break;
        // Both movie commands share one dialog; the flag chooses recording over playback.
        case kCmdMoviePlay: RunMovieDialog(owner, shell, false); break;
        case kCmdMovieRecord: RunMovieDialog(owner, shell, true); break;
        default: break;
    }
}

}  // namespace korvanta
