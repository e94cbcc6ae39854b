/*
 * Finds the user-interface languages that the program and its plug-ins offer, chooses one at
 * start, and loads its strings and menu. BuildLanguageList collects the program's languages of
 * menu 103 and then the language plug-ins. ChooseLanguageAtStart turns the stored settings into
 * one entry and calls LoadStringTable, which fills the file-scope table and choice. LoadUiResource
 * and LoadMainMenu read that choice, so they follow the last successful LoadStringTable, or the
 * program in English before any.
 */
#include "platform/win32/language.h"

#include <deque>

#include "platform/win32/win32_plugins.h"
#include "platform/win32/win32_text.h"
#include "text/strings.h"

namespace korvanta {
namespace {

constexpr int kMainMenuId = 103;
constexpr WORD kEnglishUs = 0x409;

// The table GetString reads: entries pointing into the texts kept here.
struct LoadedTable {
    // A deque, because push_back never moves earlier elements. The c_str pointers already taken
    // for entries stay valid while texts grow.
    std::deque<std::string> texts;
    std::vector<StringEntry> entries;
};
LoadedTable loaded;
WORD chosenLanguage = kEnglishUs;
HMODULE chosenPlugIn = nullptr;

// A resource of a plug-in by type and id whatever its language, or of the
// program in `language`.
HRSRC Find(HMODULE plugIn, LPCWSTR type, int id, WORD language) {
    // A plug-in is searched with FindResourceW, which ignores `language`. The program is searched
    // only in that exact language.
    if (plugIn) return FindResourceW(plugIn, MAKEINTRESOURCEW(id), type);
    return FindResourceExW(GetModuleHandleW(nullptr), type, MAKEINTRESOURCEW(id), language);
}

BOOL CALLBACK NoteLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
    // The vector arrives through the LONG_PTR argument, and returning TRUE keeps the enumeration
    // going.
    reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
    return TRUE;
}

std::string LanguageName(WORD language, LCTYPE type) {
    wchar_t name[128] = {};
    GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), type, name, 128);
    return Narrow(name);
}

const LanguageEntry* FindEntry(const LanguageSettings& settings, const std::vector<LanguageEntry>& list) {
    for (const LanguageEntry& entry : list)
        if (settings.plugInFile.empty() ? !entry.plugIn && entry.languageId == settings.language
                                        : entry.plugIn && entry.plugInFile == settings.plugInFile)
            return &entry;
    return nullptr;
}

}  // namespace

std::vector<LanguageEntry> BuildLanguageList(const PluginTable& plugins) {
    std::vector<WORD> languages;
    EnumResourceLanguagesW(GetModuleHandleW(nullptr), RT_MENU, MAKEINTRESOURCEW(kMainMenuId), NoteLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    std::vector<LanguageEntry> list;
    for (WORD language : languages) {
        LanguageEntry entry;
        entry.languageId = language;
        entry.displayName = LanguageName(language, LOCALE_SLANGUAGE) + "   [" +
                            LanguageName(language, LOCALE_SENGLANGUAGE) + "]";
        list.push_back(entry);
    }
    for (const PluginRecord& record : plugins.Records()) {
        if (!(record.kindFlags & kPluginIsLanguage)) continue;
        LanguageEntry entry;
        entry.plugIn = true;
        entry.displayName = record.description + " (Plug-In)";
        entry.plugInFile = record.fileName;
        entry.module = ModuleHandle(*record.module);
        list.push_back(entry);
    }
    return list;
}

void ChooseLanguageAtStart(LanguageSettings& settings, const std::vector<LanguageEntry>& list) {
    // The low 16 bits of an LCID are its language id; the sort id above them is dropped.
    if (settings.language == 0) settings.language = static_cast<int32_t>(GetSystemDefaultLCID() & 0xFFFF);
    // A program language without menu 103 falls back to English before any entry is matched.
    if (!Find(nullptr, RT_MENU, kMainMenuId, static_cast<WORD>(settings.language))) settings.language = kEnglishUs;
    const LanguageEntry* chosen = FindEntry(settings, list);
    if (!chosen && !settings.plugInFile.empty()) {
        settings.plugInFile.clear();
        settings.language = kEnglishUs;
        chosen = FindEntry(settings, list);
    }
    if (!chosen && !list.empty()) chosen = &list.front();
    if (chosen) {
        // A plug-in entry carries language id 0, so 0 is what gets stored for it.
        settings.language = chosen->languageId;
        settings.plugInFile = chosen->plugInFile;
    }
    // With no usable entry, or an empty string table, the code ends in SelectLanguage with
    // English.
    if (!chosen || !LoadStringTable(chosen->languageId, chosen->module)) SelectLanguage(kEnglishUs);
}

bool HasMainMenu(const LanguageEntry& entry) {
    return Find(entry.module, RT_MENU, kMainMenuId, entry.languageId) != nullptr;
}

bool LoadStringTable(int32_t language, HMODULE plugIn) {
    HMODULE source = plugIn ? plugIn : GetModuleHandleW(nullptr);
    LoadedTable table;
    WORD id = static_cast<WORD>(language);
    // String resources come in blocks of 16, and block ids 1 to 4096 cover every 16-bit string id.
    // Each string is a length word followed by that many UTF-16 units. Slot j of block b holds id
    // (b-1)*16+j, so slot 2 of block 4 is id 50.
    for (int block = 1; block <= 4096; ++block) {
        HRSRC found = Find(plugIn, RT_STRING, block, id);
        if (!found) continue;
        auto* data = static_cast<const WCHAR*>(LockResource(LoadResource(source, found)));
        const WCHAR* end = data + SizeofResource(source, found) / sizeof(WCHAR);
        for (int j = 0; j < 16 && data < end; ++j) {
            WORD length = *data++;
            // A length that runs past the resource ends the block instead of reading beyond it.
            if (length > end - data) break;
            if (length > 0) {
                auto stringId = static_cast<uint32_t>((block - 1) * 16 + j);
                table.texts.push_back(Narrow(std::wstring_view(data, length)));
                table.entries.push_back({stringId, CheckedTranslation(stringId, table.texts.back().c_str())});
            }
            data += length;
        }
    }
    // On an empty result the previous table and choice stay in force.
    if (table.entries.empty()) return false;
    loaded = std::move(table);
    chosenLanguage = id;
    chosenPlugIn = plugIn;
    SelectStringTable(loaded.entries, language);
    return true;
}

const void* LoadUiResource(LPCWSTR type, int id) {
    HRSRC found = Find(chosenPlugIn, type, id, chosenLanguage);
    if (!found) return nullptr;
    return LockResource(LoadResource(chosenPlugIn ? chosenPlugIn : GetModuleHandleW(nullptr), found));
}

HMENU LoadMainMenu() {
    const void* menu = LoadUiResource(RT_MENU, kMainMenuId);
    return menu ? LoadMenuIndirectW(menu) : nullptr;
}

}  // namespace korvanta
