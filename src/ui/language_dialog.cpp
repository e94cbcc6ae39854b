/*
 * Keeps the language dialog's list and selection: the constructor preselects the entry that fits
 * the current settings, and Ok writes the chosen entry back only when its source has menus.
 */
#include "ui/language_dialog.h"

#include "text/strings.h"
#include "ui/ui_text.h"

namespace korvanta {

LanguageDialog::LanguageDialog(std::vector<LanguageEntry> list, const LanguageSettings& current)
    : entries(std::move(list)) {
    for (size_t i = 0; i < entries.size(); ++i) {
        // Without a plug-in file, the entry must be one of the program's own languages with the
        // same id; with one, only the file name has to match. With no match, selected stays 0.
        bool match = current.plugInFile.empty() ? entries[i].plugInFile.empty() && entries[i].languageId == current.language
                                                : entries[i].plugInFile == current.plugInFile;
        if (match) {
            selected = static_cast<int>(i);
            break;
        }
    }
}

std::vector<LanguageEntry> LanguageDialog::ProgramLanguages() {
    return {{kLanguageEnglish, "English   [English]", "", true},
            {kLanguageJapanese, "日本語   [Japanese]", "", true},
            {kLanguageChinese, "中文(繁體)   [Chinese (Traditional)]", "", true}};
}

bool LanguageDialog::Ok(Host& host, LanguageSettings& settings) const {
    // An out-of-range selection, as with an empty list, keeps the dialog open without a message.
    if (selected < 0 || selected >= static_cast<int>(entries.size())) return false;
    const LanguageEntry& entry = entries[selected];
    if (!entry.hasMenu) {
        // An entry without menus shows message string 24 and leaves the settings untouched.
        ShowStringMessage(host, MessageKind::Error, 24);
        return false;
    }
    settings.language = entry.languageId;
    settings.plugInFile = entry.plugInFile;
    return true;
}

}  // namespace korvanta
