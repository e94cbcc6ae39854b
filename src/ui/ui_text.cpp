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

}  // namespace korvanta
