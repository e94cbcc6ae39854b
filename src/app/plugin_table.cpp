/*
 * Builds the table of language plug-ins and the About dialog's author lines from what each plug-in
 * answers through its single information entry point. Scan asks each loaded module for its
 * version, description, kind and author, then Classify compares its answer to the check request
 * with a CRC computed here, marking it official, developing or neither. Records live in one
 * vector, capped at kCapacity, and own their modules, so Unload, which Scan calls first, releases
 * them all. AuthorLines reads only the stored records and their two flags.
 */
#include "app/plugin_table.h"

#include <cstring>

#include "media/checksum.h"

namespace korvanta {
namespace {

// The main window's class name, part of the official check.
constexpr char kWindowClassName[] = "korvanta";

// A text request into a buffer the program owns. The last byte is kept zero
// so a plug-in that fills the whole buffer cannot leave it unterminated.
std::string RequestText(PluginModule& module, uint32_t type, size_t size) {
    // The plug-in is told one byte less than the buffer holds and the last byte is zeroed again
    // afterwards. For kDescriptionSize 64 it may write 63 bytes, and index 63 stays the
    // terminator. A refused request gives an empty string. Size must be at least 1.
    std::vector<char> buffer(size, '\0');
    if (!module.GetInformation(type, static_cast<uint32_t>(size - 1), buffer.data())) return {};
    buffer[size - 1] = '\0';
    return std::string(buffer.data());
}

// Value requests pass size 0 and a 4-byte target. If the plug-in writes nothing, the result stays
// 0. `answered` is only reported when a caller asks for it.
uint32_t RequestValue(PluginModule& module, uint32_t type, bool* answered = nullptr) {
    uint32_t value = 0;
    bool ok = module.GetInformation(type, 0, &value);
    if (answered) *answered = ok;
    return value;
}

}  // namespace

// Each UpdateCrc continues the same running CRC, so the value returned by the last call covers all
// four parts in this order. The version goes in low byte first: 0x01020304 is fed as 04 03 02 01.
uint32_t PluginCheckValue(const std::string& author, const std::string& description,
                          uint32_t version) {
    Checksum checksum;
    checksum.UpdateCrc(author.data(), author.size());
    checksum.UpdateCrc(description.data(), description.size());
    const uint8_t versionBytes[4] = {static_cast<uint8_t>(version), static_cast<uint8_t>(version >> 8),
                                     static_cast<uint8_t>(version >> 16),
                                     static_cast<uint8_t>(version >> 24)};
    checksum.UpdateCrc(versionBytes, sizeof versionBytes);
    return checksum.UpdateCrc(kWindowClassName, std::strlen(kWindowClassName));
}

// Unloading first makes a second Scan replace the table instead of adding to it.
void PluginTable::Scan(PluginLoader& loader, const std::string& folder) {
    Unload();
    for (const std::string& name : loader.FindPlugins(folder)) {
        // The capacity is checked before loading, so a 21st file is never opened.
        if (records.size() == kCapacity) break;
        std::unique_ptr<PluginModule> module = loader.Load(folder, name);
        // A module without an entry point, or one that does not answer the version request, is
        // dropped here, and its unique_ptr releases it.
        if (!module || !module->HasEntry()) continue;
        bool answered = false;
        uint32_t version = RequestValue(*module, kPluginVersion, &answered);
        if (!answered) continue;

        PluginRecord record;
        record.fileName = name;
        record.version = version;
        record.description = RequestText(*module, kPluginDescription, kDescriptionSize);
        record.kindFlags = RequestValue(*module, kPluginKind);
        record.author = RequestText(*module, kPluginAuthor, kAuthorSize);
        record.module = std::move(module);
        Classify(record);
        records.push_back(std::move(record));
    }
}

void PluginTable::Classify(PluginRecord& record) {
    uint32_t expected = PluginCheckValue(record.author, record.description, record.version);
    uint32_t value = RequestValue(*record.module, kPluginCheck);
    // An answer of 0 marks a plug-in as developing whatever the expected value is. Official needs
    // a nonzero exact match, and any other answer is unofficial. The three groups of AuthorLines
    // therefore never overlap.
    record.developing = value == 0;
    record.official = !record.developing && value == expected;
}

void PluginTable::NotifyWindowCreated(void* window) {
    // The window handle travels as the out pointer with size 0.
    for (PluginRecord& record : records) record.module->GetInformation(kPluginWindowCreated, 0, window);
}

// pop_back releases the modules in the reverse order of loading.
void PluginTable::Unload() {
    while (!records.empty()) records.pop_back();
}

std::vector<std::string> PluginTable::AuthorLines() const {
    std::vector<std::string> lines;
    auto add = [&lines](std::string line) {
        // Once 30 lines exist, every later line is dropped, headings and blank lines included.
        // Each line is cut to 255 bytes.
        if (lines.size() == kMaxAuthorLines) return;
        if (line.size() > 255) line.resize(255);
        lines.push_back(std::move(line));
    };
    auto group = [&](const char* heading, auto belongs) {
        bool any = false;
        for (const PluginRecord& record : records) {
            if (!belongs(record)) continue;
            // A heading and its trailing blank line appear only for a group with at least one
            // member.
            if (!any) add(heading);
            any = true;
            add(record.author + " " + record.description);
        }
        if (any) add("");
    };
    group("Official KPL Authors:", [](const PluginRecord& r) { return r.official; });
    group("KPL Authors(Developing module):", [](const PluginRecord& r) { return r.developing; });
    group("Unofficial KPL Authors:",
          [](const PluginRecord& r) { return !r.official && !r.developing; });
    return lines;
}

}  // namespace korvanta
