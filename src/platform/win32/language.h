// The language of the user interface: the languages whose menu 103 the
// program carries, the choice at start, the string table read from the
// program's resources in that language, and menus and dialog templates
// looked up in it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/plugin_table.h"
#include "settings/settings.h"

namespace korvanta {

struct LanguageEntry {
    bool plugIn = false;
    uint16_t languageId = 0;
    std::string displayName;
    std::string plugInFile;
    HMODULE module = nullptr;
};

// One entry per language with menu 103 in the program's resources, then
// one "%s (Plug-In)" per language plug-in of the table.
std::vector<LanguageEntry> BuildLanguageList(const PluginTable& plugins);

// The stored "Language" (0: the system default) and "PlugInFile" turned into
// the entry to use: a plug-in file no longer present is cleared and English
// taken. The entry becomes current, its string table is loaded, and the
// settings are left naming it.
void ChooseLanguageAtStart(LanguageSettings& settings, const std::vector<LanguageEntry>& list);

// Whether the entry's source (the plug-in, or the program in its language)
// carries menu 103.
bool HasMainMenu(const LanguageEntry& entry);

// Reads every string block into the table GetString reads: from the plug-in
// module when there is one (and nothing from the program), else from the
// program's resources in `language`; false when there is none.
bool LoadStringTable(int32_t language, HMODULE plugIn);

// A resource of the chosen source (menu 4, dialog 5), or null: a chosen
// plug-in's of any language, never the program's.
const void* LoadUiResource(LPCWSTR type, int id);
// Menu 103 of the chosen language.
HMENU LoadMainMenu();

}  // namespace korvanta
