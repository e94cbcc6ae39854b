// The language dialog (115): the languages the program carries its menus
// in, then the language plug-ins. OK (or a double click) takes the chosen
// entry when its source has the menus, else shows string 24 and stays
// open. The main window reloads its menu and title whatever the answer.
#pragma once
#include <string>
#include <vector>

#include "settings/settings.h"

namespace korvanta {

class Host;

enum LanguageControl : int { kLanguageList = 1067 };

struct LanguageEntry {
    int languageId = 0;     // 0 for a plug-in
    std::string name;       // "日本語   [Japanese]"
    std::string plugInFile;  // empty for the program's own languages
    bool hasMenu = true;    // its source carries menu 103
};

class LanguageDialog {
public:
    LanguageDialog(std::vector<LanguageEntry> entries, const LanguageSettings& current);

    // The program's own languages: English, Japanese and Traditional
    // Chinese (which the Windows program takes from its plug-in instead).
    static std::vector<LanguageEntry> ProgramLanguages();

    // True when the dialog closes: the chosen entry becomes the setting.
    bool Ok(Host& host, LanguageSettings& settings) const;

    std::vector<LanguageEntry> entries;
    int selected = 0;
};

}  // namespace korvanta
