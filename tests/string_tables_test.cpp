// The three string tables (English, Japanese, Traditional Chinese) must hold
// the same ids in ascending order, and every translated text must keep the
// formatter fields of the English one: a message formatted with the English
// arguments must not read past them in another language.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/strings.h"

namespace {

struct Entry {
    uint32_t id;
    std::string text;
};

const std::vector<Entry> kEnglish = {
#define STRING(id, text) {id, text},
#include "text/strings_en.def"
#undef STRING
};
const std::vector<Entry> kJapanese = {
#define STRING(id, text) {id, text},
#include "text/strings_ja.def"
#undef STRING
};
const std::vector<Entry> kChinese = {
#define STRING(id, text) {id, text},
#include "text/strings_zh_tw.def"
#undef STRING
};

// The printf fields of a text in order ("%s", "%02X", "%ld" ...), "%%" skipped.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t end = text.find_first_of("sdiuxXc", i + 1);
        if (end == std::string::npos) break;
        fields.push_back(text.substr(i, end - i + 1));
        i = end;
    }
    return fields;
}

TEST(StringTables, EveryLanguageHasTheEnglishIdsAndFields) {
    for (const auto* table : {&kJapanese, &kChinese}) {
        ASSERT_EQ(table->size(), kEnglish.size());
        for (size_t i = 0; i < kEnglish.size(); ++i) {
            const Entry& en = kEnglish[i];
            const Entry& other = (*table)[i];
            ASSERT_EQ(other.id, en.id) << "position " << i;
            EXPECT_EQ(Fields(other.text), Fields(en.text)) << "id " << en.id;
            EXPECT_FALSE(other.text.empty()) << "id " << en.id;
            if (i > 0) {
                EXPECT_LT(kEnglish[i - 1].id, en.id);
            }
        }
    }
}

TEST(StringTables, FixedTextsStayAsTheyAre) {
    auto text = [](const std::vector<Entry>& table, uint32_t id) {
        for (const Entry& e : table)
            if (e.id == id) return e.text;
        return std::string("(missing)");
    };
    for (const auto* table : {&kEnglish, &kJapanese, &kChinese}) {
        EXPECT_EQ(text(*table, 97), "Korvanta Ver5.1");
        EXPECT_EQ(text(*table, 98), "Korvanta");
        EXPECT_EQ(text(*table, 60040), "$KPL");
        EXPECT_EQ(text(*table, 60099), "$");
    }
    EXPECT_EQ(text(kChinese, 60000), "新細明體");
    EXPECT_EQ(text(kEnglish, 60000), "MS Sans Serif");
}

// A loaded translation is used as a format with the English text's
// arguments: one asking for other fields gives way to the English text.
TEST(StringTables, TranslationsWithOtherFieldsGiveWayToEnglish) {
    const char* english = korvanta::FindString(korvanta::BuiltInStringTable(0x409), 3);
    ASSERT_STREQ(english, "Couldn't open file.(%s)");
    struct Case {
        const char* text;
        bool kept;
    } cases[] = {
        {"No file (%s)", true},           {"%%(%s) 100%%", true},   {"No file", false},
        {"No file (%d)", false},          {"(%s) (%s)", false},     {"(%s)%n", false},
        {"(%-20.5s)", true},              {"(%ls)", false},         {"(%s) %", false},
        {"(%*s)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(korvanta::CheckedTranslation(3, c.text), c.kept ? c.text : english) << c.text;
    // The fields count by the argument they read, not by their spelling.
    EXPECT_EQ(korvanta::FormatFields("%ld %lX %5.2f %c"), korvanta::FormatFields("%li %lu %g %c"));
    EXPECT_NE(korvanta::FormatFields("%d"), korvanta::FormatFields("%ld"));
    // An id the English table lacks is never formatted by the program.
    EXPECT_STREQ(korvanta::CheckedTranslation(12345, "%s%s"), "%s%s");
}

}  // namespace
