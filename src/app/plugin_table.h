// The language plug-ins found at start: what each says of itself, how it is
// classified, and the author lines the About dialog scrolls.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/plugin_loader.h"

namespace korvanta {

// Requests of the plug-in entry point.
enum PluginRequest : uint32_t {
    kPluginVersion = 0,
    kPluginDescription = 1,
    kPluginAuthor = 2,
    kPluginCheck = 3,
    kPluginKind = 4,
    kPluginWindowCreated = 5,
};

// Kind flag: the plug-in carries a full resource set (a language).
constexpr uint32_t kPluginIsLanguage = 1;

struct PluginRecord {
    std::unique_ptr<PluginModule> module;
    std::string description;  // at most 63 bytes
    std::string fileName;
    uint32_t kindFlags = 0;
    uint32_t version = 0;
    std::string author;  // at most 511 bytes
    bool official = false;
    bool developing = false;
};

class PluginTable {
public:
    static constexpr size_t kCapacity = 20;
    static constexpr size_t kDescriptionSize = 64;
    static constexpr size_t kAuthorSize = 512;
    static constexpr size_t kMaxAuthorLines = 30;

    // Loads every plug-in of the folder that answers the version request,
    // asks it for its description, kind and author, and classifies it. The
    // table holds 20; further files are not loaded.
    void Scan(PluginLoader& loader, const std::string& folder);

    // Tells every plug-in that the main window exists.
    void NotifyWindowCreated(void* window);

    // Unloads from the last to the first.
    void Unload();

    // The About dialog's author lines: official, developing, then the rest,
    // each group under its heading and followed by a blank line.
    std::vector<std::string> AuthorLines() const;

    const std::vector<PluginRecord>& Records() const { return records; }

    ~PluginTable() { Unload(); }

private:
    void Classify(PluginRecord& record);

    std::vector<PluginRecord> records;
};

// The CRC an official plug-in answers to the check request: over its author,
// description, version (little-endian) and the main window's class name.
uint32_t PluginCheckValue(const std::string& author, const std::string& description,
                          uint32_t version);

}  // namespace korvanta
