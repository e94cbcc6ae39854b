/*
 * Copies the saved settings into the dialog's fields and writes them back on OK. Stored numbers
 * become bools or a clamped choice, and folder paths lose their trailing separators.
 */
#include "ui/save_settings_dialog.h"

namespace korvanta {
namespace {

std::string WithoutTrailingSeparators(std::string folder) {
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

}  // namespace

SaveSettingsDialog::SaveSettingsDialog(const SaveSettings& s)
    : saveType(s.saveType <= 2 ? s.saveType : 0),
      krtInFolder(s.krtFolderUse != 0),
      savInFolder(s.savFolderUse != 0),
      biosInFolder(s.diskBiosFolderUse != 0),
      krtSeparate(s.krtSeparate != 0),
      savTerminate(s.savTerminate != 0),
      krtFolder(s.krtFolder),
      savFolder(s.savFolder),
      biosFolder(s.diskBiosFolder) {}

std::string SaveSettingsDialog::FolderOf(std::string_view chosenFile) {
    size_t cut = chosenFile.find_last_of("\\/");
    // For example, "C:\a\b.krt" gives "C:\a". A name without a separator gives an empty folder.
    return cut == std::string_view::npos ? std::string() : std::string(chosenFile.substr(0, cut));
}

void SaveSettingsDialog::Ok(SaveSettings& s) const {
    s.saveType = static_cast<uint8_t>(saveType);
    s.krtFolderUse = krtInFolder;
    s.krtFolder = WithoutTrailingSeparators(krtFolder);
    s.krtSeparate = krtSeparate;
    s.savFolderUse = savInFolder;
    s.savFolder = WithoutTrailingSeparators(savFolder);
    s.savTerminate = savTerminate;
    s.diskBiosFolderUse = biosInFolder;
    s.diskBiosFolder = WithoutTrailingSeparators(biosFolder);
}

}  // namespace korvanta
