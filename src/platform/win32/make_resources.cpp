// Build-time generator of the Windows program's resource script, run on the
// build machine: the string tables of every language the program carries
// (from the same tables the Linux program reads), menu 103, and the icon and
// cursor files the script names; and the Velka1 plug-in's script, the same
// menu and table in Traditional Chinese. Usage: make_resources OUTPUT_FOLDER
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/dialog_templates.h"
#include "platform/win32/menu_script.h"
#include "text/strings.h"
#include "video/cursor_images.h"

using namespace korvanta;
namespace fs = std::filesystem;

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 32 x 32 icon (type 1) or cursor (type 2, with its hot spot) of 32-bit
// pixels, 0 being transparent; rows top-down in `pixels`.
std::vector<uint8_t> IconFile(const std::vector<uint32_t>& pixels, int type, int hotX = 0, int hotY = 0) {
    constexpr int kSize = 32;
    std::vector<uint8_t> image;
    Put32(image, 40);
    Put32(image, kSize);
    Put32(image, kSize * 2);  // the colour and mask halves
    Put16(image, 1);
    Put16(image, 32);
    Put32(image, 0);
    Put32(image, kSize * kSize * 4 + kSize * 4);
    for (int i = 0; i < 4; ++i) Put32(image, 0);
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) {
            uint32_t p = pixels[y * kSize + x];
            Put32(image, p ? (p | 0xFF000000u) : 0);
        }
    for (int y = kSize - 1; y >= 0; --y) {
        uint32_t mask = 0;
        for (int x = 0; x < kSize; ++x)
            if (!pixels[y * kSize + x]) mask |= 0x80000000u >> x;
        for (int b = 3; b >= 0; --b) image.push_back(static_cast<uint8_t>(mask >> (b * 8)));
    }
    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, static_cast<uint32_t>(type));
    Put16(file, 1);
    file.push_back(kSize);
    file.push_back(kSize);
    file.push_back(0);
    file.push_back(0);
    Put16(file, type == 1 ? 1 : static_cast<uint32_t>(hotX));
    Put16(file, type == 1 ? 32 : static_cast<uint32_t>(hotY));
    Put32(file, static_cast<uint32_t>(image.size()));
    Put32(file, 6 + 16);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// A cartridge: body in `colour`, a light label, dark contacts.
std::vector<uint32_t> Cartridge(uint32_t colour) {
    std::vector<uint32_t> p(32 * 32, 0);
    for (int y = 3; y < 29; ++y)
        for (int x = 4; x < 28; ++x) p[y * 32 + x] = colour;
    for (int y = 6; y < 16; ++y)
        for (int x = 8; x < 24; ++x) p[y * 32 + x] = 0xE0E0E0;
    for (int x = 6; x < 26; x += 2) p[27 * 32 + x] = 0x202020;
    return p;
}

// A disk: a dark square with a shutter and a label in `colour`.
std::vector<uint32_t> Disk(uint32_t colour) {
    std::vector<uint32_t> p(32 * 32, 0);
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x) p[y * 32 + x] = 0x303030;
    for (int y = 2; y < 12; ++y)
        for (int x = 10; x < 22; ++x) p[y * 32 + x] = 0xB0B0B0;
    for (int y = 16; y < 28; ++y)
        for (int x = 6; x < 26; ++x) p[y * 32 + x] = colour;
    return p;
}

constexpr int32_t kEnglish = 0x409;
constexpr int32_t kChinese = 0x404;

// Every dialog template in `language`.
std::string DialogScript(int32_t language) {
    TemplateWriter out(language);
    SystemDialogTemplates(out);
    SettingsDialogTemplates(out);
    DeviceDialogTemplates(out);
    VideoDialogTemplates(out);
    return out.Script();
}

// The menu, dialogs and string table of one language under its LANGUAGE
// statement.
std::string LanguageScript(int32_t language) {
    char header[64];
    std::snprintf(header, sizeof header, "LANGUAGE 0x%02X, 0x%02X\n", language & 0x3FF, language >> 10);
    std::string script = header;
    SelectLanguage(language);
    script += MenuScript();
    script += DialogScript(language);
    script += "STRINGTABLE\nBEGIN\n";
    for (const StringEntry& entry : BuiltInStringTable(language))
        script += "    " + std::to_string(entry.id) + ", " + Quote(entry.text) + "\n";
    return script + "END\n\n";
}

// Every table must hold exactly the English ids, or a string would be
// missing in one language (a plug-in has no fallback to the program).
bool SameIds(int32_t language) {
    auto english = BuiltInStringTable(kEnglish);
    auto other = BuiltInStringTable(language);
    bool same = english.size() == other.size();
    for (size_t i = 0; same && i < english.size(); ++i) same = english[i].id == other[i].id;
    if (!same) std::fprintf(stderr, "make_resources: the string table of language 0x%X differs in its ids\n", language);
    return same;
}

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_resources OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    fs::path folder = argv[1];
    std::error_code error;
    fs::create_directories(folder, error);

    std::string script = "// Made by make_resources from the program's string tables and menu.\n"
                         "#pragma code_page(65001)\n\n";
    struct Icon {
        int id;
        std::vector<uint32_t> pixels;
    };
    // Application icons (one chosen at random at start), the Disk System's
    // three, and the seven cartridge colours a loaded game shows.
    std::vector<Icon> icons = {
        {102, Cartridge(0x808080)}, {114, Cartridge(0xC03030)}, {165, Cartridge(0x3060C0)},
        {167, Cartridge(0x30A040)}, {168, Cartridge(0xC0A020)}, {169, Cartridge(0x9040B0)},
        {162, Disk(0xC03030)},      {163, Disk(0x3060C0)},      {164, Disk(0xC0A020)},
    };
    static constexpr uint32_t kCartridgeColours[7] = {0xC03030, 0x3060C0, 0x30A040, 0xC0A020,
                                                      0x9040B0, 0x20A0A0, 0x707070};
    for (int i = 0; i < 7; ++i) icons.push_back({170 + i, Cartridge(kCartridgeColours[i])});
    for (const Icon& icon : icons) {
        std::string name = "icon" + std::to_string(icon.id) + ".ico";
        if (!WriteBytes(folder / name, IconFile(icon.pixels, 1))) return 1;
        script += std::to_string(icon.id) + " ICON \"" + name + "\"\n";
    }
    if (!WriteBytes(folder / "cursor125.cur", IconFile(CursorImage(kCursorGun), 2, kCursorHotSpot, kCursorHotSpot)) ||
        !WriteBytes(folder / "cursor138.cur", IconFile(CursorImage(kCursorPaddle), 2, kCursorHotSpot, kCursorHotSpot)))
        return 1;
    script += "125 CURSOR \"cursor125.cur\"\n138 CURSOR \"cursor138.cur\"\n\n";

    for (int32_t language : BuiltInLanguages()) {
        if (!SameIds(language)) return 1;
        script += LanguageScript(language);
    }
    if (!SameIds(kChinese)) return 1;
    std::ofstream plugIn(folder / "velka1_resources.rc", std::ios::binary);
    plugIn << "// Made by make_resources: the Velka1 plug-in's menu, dialogs and string table.\n"
              "#pragma code_page(65001)\n\n"
           << LanguageScript(kChinese);
    plugIn.close();
    if (!plugIn) return 1;
    std::ofstream out(folder / "korvanta_resources.rc", std::ios::binary);
    out << script;
    return out ? 0 : 1;
}
