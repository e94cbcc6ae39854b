#include "text/strings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace korvanta {
namespace {

constexpr int32_t kEnglishId = 0x409;
constexpr int32_t kJapaneseId = 0x411;
constexpr int32_t kChineseId = 0x404;

// Ascending by id, as the resource scripts list them.
constexpr StringEntry kEnglish[] = {
#define STRING(id, text) {id, text},
#include "text/strings_en.def"
#undef STRING
};

#if __has_include("text/strings_ja.def")
constexpr StringEntry kJapanese[] = {
#define STRING(id, text) {id, text},
#include "text/strings_ja.def"
#undef STRING
};
constexpr int32_t kLanguages[] = {kEnglishId, kJapaneseId};
#else
constexpr std::span<const StringEntry> kJapanese;
constexpr int32_t kLanguages[] = {kEnglishId};
#endif

// Traditional Chinese: the Velka1 plug-in's table on Windows, a language
// of its own in the Linux program.
constexpr StringEntry kChinese[] = {
#define STRING(id, text) {id, text},
#include "text/strings_zh_tw.def"
#undef STRING
};

std::span<const StringEntry> current = kEnglish;
int32_t currentLanguage = kEnglishId;

std::string VFormat(uint32_t id, va_list args) {
    const char* format = GetString(id);
    if (!format) return {};
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

std::span<const int32_t> BuiltInLanguages() { return kLanguages; }

std::span<const StringEntry> BuiltInStringTable(int32_t language) {
    if (language == kEnglishId) return kEnglish;
    if (language == kJapaneseId) return kJapanese;
    if (language == kChineseId) return kChinese;
    return {};
}

bool SelectLanguage(int32_t language) {
    std::span<const StringEntry> table = BuiltInStringTable(language);
    if (table.empty()) return false;
    current = table;
    currentLanguage = language;
    return true;
}

void SelectStringTable(std::span<const StringEntry> table, int32_t language) {
    current = table;
    currentLanguage = language;
}

int32_t CurrentLanguage() { return currentLanguage; }

const char* GetString(uint32_t id) {
    auto it = std::lower_bound(current.begin(), current.end(), id,
                               [](const StringEntry& e, uint32_t key) { return e.id < key; });
    return it != current.end() && it->id == id ? it->text : nullptr;
}

std::string FormatString(uint32_t id, ...) {
    va_list args;
    va_start(args, id);
    std::string text = VFormat(id, args);
    va_end(args);
    return text;
}

bool ShowStringMessage(Host& host, MessageKind kind, uint32_t id, ...) {
    va_list args;
    va_start(args, id);
    std::string text = VFormat(id, args);
    va_end(args);
    if (text.empty()) return false;
    return host.ShowMessage(text, kind);
}

}  // namespace korvanta
