/*
 * Keeps the string table that GetString reads and formats its texts. The built-in tables are
 * assembled at compile time from .def files through the STRING macro; Japanese is included only
 * when its file exists. SelectLanguage and SelectStringTable swap the shared `current` span and
 * language id, and every lookup binary-searches that span, so each table must be ascending by id.
 * FormatString and ShowStringMessage both go through VFormat. CheckedTranslation compares printf
 * signatures, so a loaded text is used only when it reads the same arguments as the English one.
 */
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
// Without the Japanese file this is an empty span, so BuiltInStringTable yields empty for 0x411
// and SelectLanguage refuses it.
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

// This is process-wide state shared by GetString and CurrentLanguage, and it starts on English.
std::span<const StringEntry> current = kEnglish;
int32_t currentLanguage = kEnglishId;

// The measuring vsnprintf consumes a va_list, so a copy measures and the original writes. The
// buffer gets one extra byte for the terminating NUL and is then cut to the measured length. An
// unknown id, or a text that formats to nothing, yields empty.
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

// Nothing is checked here: the caller must supply an ascending table, and an empty one makes every
// GetString return null.
void SelectStringTable(std::span<const StringEntry> table, int32_t language) {
    current = table;
    currentLanguage = language;
}

int32_t CurrentLanguage() { return currentLanguage; }

const char* GetString(uint32_t id) { return FindString(current, id); }

// lower_bound finds the first entry whose id is not below the key, and that entry counts only on
// an exact match. With ids 1, 3, 4 and key 2, it lands on 3 and the result is null.
const char* FindString(std::span<const StringEntry> table, uint32_t id) {
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const StringEntry& e, uint32_t key) { return e.id < key; });
    return it != table.end() && it->id == id ? it->text : nullptr;
}

// Builds a signature from a printf text. For "%-5ld of %s", the flag and width are dropped, 'l' is
// kept and 'd' follows, then "s", giving "ld;s;". A '*' width or precision adds '*', so "%*d"
// gives "*d;".
std::string FormatFields(std::string_view text) {
    std::string fields;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (++i < text.size() && text[i] == '%') continue;
        auto skip = [&](std::string_view set) {
            while (i < text.size() && set.find(text[i]) != std::string_view::npos) {
                if (text[i] == '*') fields += '*';
                ++i;
            }
        };
        skip("-+ #0");
        skip("0123456789*");
        if (i < text.size() && text[i] == '.') {
            ++i;
            skip("0123456789*");
        }
        // The length modifiers change the argument's size.
        size_t lengthStart = i;
        skip("hlLqjzt");
        fields += text.substr(lengthStart, i - lengthStart);
        // A field cut off by the end of the text ends the signature at once with '?'.
        if (i >= text.size()) return fields + '?';
        // The argument each conversion reads, not its spelling: "%lx" may
        // stand where "%lu" stood.
        switch (text[i]) {
            case 'd': case 'i': fields += 'd'; break;
            case 'o': case 'u': case 'x': case 'X': fields += 'u'; break;
            case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': fields += 'f'; break;
            case 'c': case 's': case 'p': case 'n': fields += text[i]; break;
            default: fields += '?';
        }
        fields += ';';
    }
    return fields;
}

// Falls back to English only when both texts exist and their signatures differ. A null `text`, or
// an id that English lacks, returns `text` unchanged.
const char* CheckedTranslation(uint32_t id, const char* text) {
    const char* english = FindString(kEnglish, id);
    if (!english || !text || FormatFields(english) == FormatFields(text)) return text;
    return english;
}

std::string FormatString(uint32_t id, ...) {
    va_list args;
    va_start(args, id);
    std::string text = VFormat(id, args);
    va_end(args);
    return text;
}

// When the text is empty the host is never called and the result is false; otherwise the host's
// result is returned.
bool ShowStringMessage(Host& host, MessageKind kind, uint32_t id, ...) {
    va_list args;
    va_start(args, id);
    std::string text = VFormat(id, args);
    va_end(args);
    if (text.empty()) return false;
    return host.ShowMessage(text, kind);
}

}  // namespace korvanta
