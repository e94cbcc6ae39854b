// The language of the user interface: the languages whose menu 103 the
// program carries, the choice at start, the string table read from the
// program's resources in that language, and menus and dialog templates
// looked up in it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvanta {

struct LanguageEntry {
    bool plugIn = false;
    uint16_t languageId = 0;
    std::string displayName;
    std::string plugInFile;
    HMODULE module = nullptr;
};

// One entry per language with menu 103 in the program's resources.
std::vector<LanguageEntry> BuildLanguageList();

// The stored "Language" (0: the system default), turned into the entry to
// use; the chosen language becomes current and its string table is loaded.
// Returns the language id in use.
int32_t ChooseLanguageAtStart(int32_t stored, const std::vector<LanguageEntry>& list);

// Reads every string block of the program's resources in `language` into the
// table GetString reads; false when the language has none.
bool LoadStringTable(int32_t language);

// A resource of the chosen language (menu 4, dialog 5), or null.
const void* LoadUiResource(LPCWSTR type, int id);
// Menu 103 of the chosen language.
HMENU LoadMainMenu();

}  // namespace korvanta
