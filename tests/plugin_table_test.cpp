// The plug-in scan and classification with plug-ins made of plain objects:
// which are kept, how they are classified, and what the About dialog lists.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "app/plugin_table.h"
#include "media/checksum.h"

namespace korvanta {
namespace {

struct FakePlugin {
    bool loadable = true;
    bool hasEntry = true;
    bool answersVersion = true;
    // Every field has a default, so each Add below sets only the fields that matter to it.
    uint32_t version = 16777216;
    std::string description = "";
    std::string author = "";
    uint32_t kind = 1;
    bool answersCheck = true;
    uint32_t check = 0;
    // When set, the text buffers fill to the last byte, which tests how the table cuts texts it is
    // given without a terminator.
    bool fillsBuffers = false;  // writes every byte it is given, no terminator
};

class FakeModule : public PluginModule {
public:
    FakeModule(const FakePlugin& plugin, int* unloaded) : plugin(plugin), unloaded(unloaded) {}
    // Every module destroyed, whether dropped during the scan or by Unload, counts in the loader's
    // shared counter.
    ~FakeModule() override { ++*unloaded; }
    bool HasEntry() const override { return plugin.hasEntry; }
    bool GetInformation(uint32_t type, uint32_t size, void* out) override {
        auto text = [&](const std::string& value) {
            char* bytes = static_cast<char*>(out);
            if (plugin.fillsBuffers) {
                std::memset(bytes, 'X', size);
            } else {
                // strncpy writes no terminator when the text fills the buffer, as a real plug-in
                // might.
                std::strncpy(bytes, value.c_str(), size);
            }
            return true;
        };
        // Numbers are copied as four raw bytes.
        auto value = [&](uint32_t v) {
            std::memcpy(out, &v, 4);
            return true;
        };
        switch (type) {
        case kPluginVersion: return plugin.answersVersion && value(plugin.version);
        case kPluginDescription: return text(plugin.description);
        case kPluginAuthor: return text(plugin.author);
        case kPluginCheck: return plugin.answersCheck && value(plugin.check);
        case kPluginKind: return value(plugin.kind);
        // Window notices are counted and never answered.
        case kPluginWindowCreated: ++windowNotices; return false;
        }
        return false;
    }
    FakePlugin plugin;
    int* unloaded;
    int windowNotices = 0;
};

class FakeLoader : public PluginLoader {
public:
    // Returns the names in the order they were added and ignores the folder.
    std::vector<std::string> FindPlugins(const std::string&) override { return order; }
    std::unique_ptr<PluginModule> Load(const std::string&, const std::string& name) override {
        const FakePlugin& plugin = plugins.at(name);
        // An unloadable plug-in never gets a module, so it is never counted as unloaded.
        if (!plugin.loadable) return nullptr;
        return std::make_unique<FakeModule>(plugin, &unloaded);
    }
    void Add(const std::string& name, FakePlugin plugin) {
        order.push_back(name);
        plugins[name] = std::move(plugin);
    }
    std::vector<std::string> order;
    std::map<std::string, FakePlugin> plugins;
    int unloaded = 0;
};

TEST(PluginTable, CheckValueIsTheCrcOfAuthorDescriptionVersionAndClassName) {
    Checksum expected;
    expected.UpdateCrc("Ann", 3);
    expected.UpdateCrc("Lang", 4);
    const uint8_t version[4] = {1, 2, 3, 4};
    // The version goes in as its four bytes, lowest first: 0x04030201 becomes 1, 2, 3, 4.
    expected.UpdateCrc(version, 4);
    // UpdateCrc returns the running value, so the last call gives the CRC of all four parts
    // chained.
    uint32_t crc = expected.UpdateCrc("korvanta", 8);
    EXPECT_EQ(PluginCheckValue("Ann", "Lang", 0x04030201), crc);
}

TEST(PluginTable, ScanKeepsAnsweringPluginsAndClassifiesThem) {
    FakeLoader loader;
    FakePlugin official{.description = "Official", .author = "Ann"};
    // Only a check equal to PluginCheckValue of its own author, description and version makes a
    // plug-in official.
    official.check = PluginCheckValue("Ann", "Official", official.version);
    loader.Add("a.kpl", official);
    loader.Add("b.kpl", FakePlugin{.description = "Chinese(Big5) Support", .author = "Bo", .check = 0});
    loader.Add("c.kpl", FakePlugin{.description = "Other", .author = "Cy", .kind = 0, .check = 77});
    loader.Add("noexport.kpl", FakePlugin{.hasEntry = false});
    loader.Add("broken.kpl", FakePlugin{.loadable = false});
    loader.Add("silent.kpl", FakePlugin{.answersVersion = false});
    loader.Add("nocheck.kpl", FakePlugin{.description = "NoCheck", .author = "Di", .answersCheck = false});

    PluginTable table;
    table.Scan(loader, "/program");
    const auto& records = table.Records();
    ASSERT_EQ(records.size(), 4u);
    // "noexport" and "silent" are loaded and then dropped, while "broken" is never loaded, so two
    // modules are destroyed.
    EXPECT_EQ(loader.unloaded, 2);  // the one without the export and the silent one
    EXPECT_EQ(records[0].fileName, "a.kpl");
    EXPECT_TRUE(records[0].official);
    EXPECT_TRUE(records[1].developing);
    EXPECT_EQ(records[1].kindFlags, kPluginIsLanguage);
    EXPECT_FALSE(records[2].official || records[2].developing);
    // The kept records stay in scan order: a, b, c, then nocheck.
    EXPECT_TRUE(records[3].developing);  // no answer to the check counts as developing

    // Each group lists "author description" lines under its heading and ends with a blank line.
    EXPECT_EQ(table.AuthorLines(),
              (std::vector<std::string>{"Official KPL Authors:", "Ann Official", "",
                                        "KPL Authors(Developing module):",
                                        "Bo Chinese(Big5) Support", "Di NoCheck", "",
                                        "Unofficial KPL Authors:", "Cy Other", ""}));

    table.Unload();
    EXPECT_TRUE(table.Records().empty());
    // Unload destroys the four kept modules, making six in all.
    EXPECT_EQ(loader.unloaded, 6);
}

TEST(PluginTable, NoPluginsGiveNoAuthorHeadings) {
    FakeLoader loader;
    PluginTable table;
    table.Scan(loader, "/program");
    // With no records, no headings or blank lines appear.
    EXPECT_TRUE(table.AuthorLines().empty());
}

TEST(PluginTable, ScanStopsAtTwentyAndBoundsTexts) {
    FakeLoader loader;
    for (int i = 0; i < 25; ++i)
        loader.Add("p" + std::to_string(i) + ".kpl", FakePlugin{.fillsBuffers = true});
    PluginTable table;
    table.Scan(loader, "/program");
    // Only kCapacity of the 25 offered plug-ins are loaded, so none are dropped or destroyed.
    ASSERT_EQ(table.Records().size(), PluginTable::kCapacity);
    EXPECT_EQ(loader.unloaded, 0);  // the five beyond the table were never loaded
    // Each text that filled its buffer is cut to one byte short of it.
    EXPECT_EQ(table.Records()[0].description.size(), PluginTable::kDescriptionSize - 1);
    EXPECT_EQ(table.Records()[0].author.size(), PluginTable::kAuthorSize - 1);
    // Heading, twenty lines cut to 255 bytes, blank line.
    std::vector<std::string> lines = table.AuthorLines();
    // All twenty records land in one group, so there are 22 lines: heading, twenty lines and
    // blank.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[1].size(), 255u);
}

}  // namespace
}  // namespace korvanta
