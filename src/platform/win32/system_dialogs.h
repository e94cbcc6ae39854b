// The language dialog (115) and the About dialog (116) of the Windows
// program, on the dialog framework and the portable About model.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/language.h"
#include "settings/settings.h"

namespace korvanta {

// Lists `languages`; an accepted entry becomes current (its strings loaded)
// and the setting. The caller reloads the menu and title whatever the end.
INT_PTR ShowLanguageDialog(HWND owner, const std::vector<LanguageEntry>& languages, LanguageSettings& settings);

// The name and version, and the credits with the plug-in author lines.
void ShowAboutDialog(HWND owner, const std::vector<std::string>& pluginAuthorLines);

}  // namespace korvanta
