// Texts of menus and dialog controls in each language the program carries
// (the Windows resource scripts hold them per language), or a string-table
// text by id.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvanta {

// Language ids of the program's own menus and dialogs.
inline constexpr int kLanguageEnglish = 0x409;
inline constexpr int kLanguageJapanese = 0x411;
inline constexpr int kLanguageChinese = 0x404;  // Traditional Chinese
inline constexpr std::array<int, 3> kUiLanguages{kLanguageEnglish, kLanguageJapanese, kLanguageChinese};

// The program's language for a system locale name ("ja_JP.UTF-8"):
// Japanese for ja, Traditional Chinese for zh_TW and zh_HK, else English.
int LanguageOfLocale(std::string_view locale);

struct UiText {
    const char* english = "";
    const char* japanese = "";
    const char* chinese = "";
    uint32_t stringId = 0;  // not 0: the string table's text instead

    // The text for a language id; other languages, and a language without
    // its own text, get the English one. A string-table text comes from
    // the current table ("" when it has none).
    std::string For(int languageId) const;
};

// A string-table text by id.
constexpr UiText StringText(uint32_t id) { return UiText{"", "", "", id}; }

}  // namespace korvanta
