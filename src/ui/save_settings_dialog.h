// The save settings dialog (134): four tabs (save type, KRT, SAV, BIOS)
// over a draft of the "Save" settings. OK stores the draft with the
// folders' trailing separators removed; Cancel stores nothing.
#pragma once
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace korvanta {

enum SaveSettingsControl : int {
    kSaveTypeOpened = 1140,  // 1140-1142: the three save types
    kSaveTypeNes = 1141,
    kSaveTypeKor = 1142,
    kSaveTypeNote = 1143,
    kSaveKrtInGameFolder = 1144,
    kSaveKrtInFolder = 1145,
    kSaveKrtFolder = 1146,
    kSaveKrtSeparate = 1147,
    kSaveSavInGameFolder = 1148,
    kSaveSavInFolder = 1149,
    kSaveSavFolder = 1150,
    kSaveSavTerminate = 1151,
    kSaveBiosInProgramFolder = 1152,
    kSaveBiosInFolder = 1153,
    kSaveBiosFolder = 1154,
    kSaveTabs = 1155,
    kSaveKrtBrowse = 1156,  // the "..." buttons of the three folder fields
    kSaveSavBrowse = 1157,
    kSaveBiosBrowse = 1158,
};

// The four tab titles are strings 150-153.
inline constexpr uint32_t kSaveTabTitles = 150;
inline constexpr int kSaveTabCount = 4;

class SaveSettingsDialog {
public:
    explicit SaveSettingsDialog(const SaveSettings& settings);

    // The save type's choice: 0-2; another stored value shows as 0.
    int saveType = 0;
    bool krtInFolder = false, savInFolder = false, biosInFolder = false;
    bool krtSeparate = true, savTerminate = false;
    std::string krtFolder, savFolder, biosFolder;

    // A folder field is edited only with its "specific folder" choice.
    // The "..." buttons put the folder part of a chosen file in the field.
    static std::string FolderOf(std::string_view chosenFile);

    void Ok(SaveSettings& settings) const;
};

}  // namespace korvanta
