#include "platform/win32/language.h"

#include <deque>

#include "platform/win32/win32_text.h"
#include "text/strings.h"

namespace korvanta {
namespace {

constexpr int kMainMenuId = 103;
constexpr WORD kEnglishUs = 0x409;

// The table GetString reads: entries pointing into the texts kept here.
struct LoadedTable {
    std::deque<std::string> texts;
    std::vector<StringEntry> entries;
};
LoadedTable loaded;
WORD chosenLanguage = kEnglishUs;

HRSRC FindIn(LPCWSTR type, int id, WORD language) {
    return FindResourceExW(GetModuleHandleW(nullptr), type, MAKEINTRESOURCEW(id), language);
}

BOOL CALLBACK NoteLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
    reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
    return TRUE;
}

std::string LanguageName(WORD language, LCTYPE type) {
    wchar_t name[128] = {};
    GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), type, name, 128);
    return Narrow(name);
}

}  // namespace

std::vector<LanguageEntry> BuildLanguageList() {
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
    return list;
}

int32_t ChooseLanguageAtStart(int32_t stored, const std::vector<LanguageEntry>& list) {
    int32_t language = stored ? stored : static_cast<int32_t>(GetSystemDefaultLCID() & 0xFFFF);
    if (!FindIn(RT_MENU, kMainMenuId, static_cast<WORD>(language))) language = kEnglishUs;
    const LanguageEntry* chosen = list.empty() ? nullptr : &list.front();
    for (const LanguageEntry& entry : list)
        if (!entry.plugIn && entry.languageId == language) {
            chosen = &entry;
            break;
        }
    WORD id = chosen ? chosen->languageId : kEnglishUs;
    if (!LoadStringTable(id)) SelectLanguage(0x409);
    return id;
}

bool LoadStringTable(int32_t language) {
    LoadedTable table;
    WORD id = static_cast<WORD>(language);
    for (int block = 1; block <= 4096; ++block) {
        HRSRC found = FindIn(RT_STRING, block, id);
        if (!found) continue;
        auto* data = static_cast<const WCHAR*>(LockResource(LoadResource(GetModuleHandleW(nullptr), found)));
        const WCHAR* end = data + SizeofResource(GetModuleHandleW(nullptr), found) / sizeof(WCHAR);
        for (int j = 0; j < 16 && data < end; ++j) {
            WORD length = *data++;
            if (length > end - data) break;
            if (length > 0) {
                table.texts.push_back(Narrow(std::wstring_view(data, length)));
                table.entries.push_back({static_cast<uint32_t>((block - 1) * 16 + j), table.texts.back().c_str()});
            }
            data += length;
        }
    }
    if (table.entries.empty()) return false;
    loaded = std::move(table);
    chosenLanguage = id;
    SelectStringTable(loaded.entries, language);
    return true;
}

const void* LoadUiResource(LPCWSTR type, int id) {
    HRSRC found = FindIn(type, id, chosenLanguage);
    if (!found) return nullptr;
    return LockResource(LoadResource(GetModuleHandleW(nullptr), found));
}

HMENU LoadMainMenu() {
    const void* menu = LoadUiResource(RT_MENU, kMainMenuId);
    return menu ? LoadMenuIndirectW(menu) : nullptr;
}

}  // namespace korvanta
