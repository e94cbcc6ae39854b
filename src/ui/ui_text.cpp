/*
 * Picks a menu or dialog text for a language, from the string table when an id is set, and maps a
 * system locale name to one of the three UI languages.
 */
#include "ui/ui_text.h"

#include "text/strings.h"

namespace korvanta {

std::string UiText::For(int languageId) const {
    if (stringId != 0) {
        const char* text = GetString(stringId);
        return text ? text : "";
    }
    const char* text = languageId == kLanguageJapanese ? japanese : languageId == kLanguageChinese ? chinese : english;
    return text && *text ? text : english;
}

int LanguageOfLocale(std::string_view locale) {
    // The codeset and modifier are cut off, so "zh_TW.UTF-8@x" is compared as "zh_TW". Plain "zh"
    // and "zh_CN" fall through to English.
    std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    if (name == "ja" || name.starts_with("ja_")) return kLanguageJapanese;
    if (name == "zh_TW" || name == "zh_HK") return kLanguageChinese;
    return kLanguageEnglish;
}

}  // namespace korvanta
