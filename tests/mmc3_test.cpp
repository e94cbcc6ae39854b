// MMC3 (mappers 4, 118, 245) and its relatives (64, 182, 187, 189): bank
// registers, mirroring, cartridge RAM, the scanline interrupt as a cycle
// target, snapshots, and values from damaged snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

#include "mapper_fixture.h"

namespace korvanta::test {
namespace {


// Images are 128 KB PRG (16 pages) and 32 KB CHR (32 pages) unless named;
// the loader starts them on pages 12-15 and CHR pages 24-31.
const std::vector<WindowCase>& WindowCases() {
    // Each case loads an image given as mapper, 16 KB PRG units, 8 KB CHR units and optional
    // header flags, replays its writes in order, then checks the four 8 KB PRG windows, the eight
    // 1 KB CHR windows and the mirroring (1 vertical, 2 horizontal, 3 four screens). Worked
    // example: with 16 PRG pages, R6 written 0x23 keeps 0x23 & 0x0F = 3; with 32 CHR pages, R0
    // written 0x27 keeps 7 and drops its low bit, so CHR windows 0-1 show 6 and 7. Header flag
    // 0x08 gives four screens, which $A000 cannot change.
    static const std::vector<WindowCase> cases = {
        {"mmc3 R6 masked to the page count", {4, 8, 4}, {{0x8000, 0x06}, {0x8001, 0x23}}, {3, 13, 14, 15}, kChrAny,
         kAny},
        {"mmc3 R0 masked and even", {4, 8, 4}, {{0x8000, 0x00}, {0x8001, 0x27}}, kPrgAny,
         {6, 7, 26, 27, 28, 29, 30, 31}, kAny},
        {"mmc3 R7 at $A000", {4, 8, 4}, {{0x8000, 0x07}, {0x8001, 0x09}}, {12, 9, 14, 15}, kChrAny, kAny},
        {"mmc3 PRG layout 1 swaps $8000 and $C000", {4, 8, 4}, {{0x8000, 0x46}, {0x8001, 0x05}}, {14, 13, 5, 15},
         kChrAny, kAny},
        {"mmc3 all CHR registers",
         {4, 8, 4},
         {{0x8000, 0}, {0x8001, 2}, {0x8000, 1}, {0x8001, 4}, {0x8000, 2}, {0x8001, 10},
          {0x8000, 3}, {0x8001, 11}, {0x8000, 4}, {0x8001, 12}, {0x8000, 5}, {0x8001, 13}},
         kPrgAny, {2, 3, 4, 5, 10, 11, 12, 13}, kAny},
        {"mmc3 CHR layout bit swaps the halves without a data write",
         {4, 8, 4},
         {{0x8000, 0}, {0x8001, 2}, {0x8000, 1}, {0x8001, 4}, {0x8000, 2}, {0x8001, 10},
          {0x8000, 3}, {0x8001, 11}, {0x8000, 4}, {0x8001, 12}, {0x8000, 5}, {0x8001, 13}, {0x8000, 0x80}},
         kPrgAny, {10, 11, 12, 13, 2, 3, 4, 5}, kAny},
        {"mmc3 data writes in CHR layout 1", {4, 8, 4}, {{0x8000, 0x80}, {0x8001, 2}, {0x8000, 0x82}, {0x8001, 7}},
         kPrgAny, {7, 29, 30, 31, 2, 3, 26, 27}, kAny},
        {"mmc3 horizontal", {4, 8, 4}, {{0xA000, 1}}, kPrgAny, kChrAny, 2},
        {"mmc3 vertical", {4, 8, 4}, {{0xA000, 1}, {0xA000, 0}}, kPrgAny, kChrAny, 1},
        {"mmc3 four screens stay", {4, 8, 4, 0x08}, {{0xA000, 1}}, kPrgAny, kChrAny, 3},
        {"mmc3 ignores undecoded addresses", {4, 8, 4}, {{0x6000, 0x06}, {0x4020, 0x06}, {0x8001, 0x02}},
         {12, 13, 14, 15}, {2, 3, 26, 27, 28, 29, 30, 31}, kAny},
        // 118: bit 7 of the CHR register that maps pattern window t picks the
        // page of name table t; $A000 does nothing.
        {"118 layout 0: R0 for tables 0-1, R1 for 2-3", {118, 8, 4},
         {{0x8000, 0}, {0x8001, 0x84}, {0x8000, 1}, {0x8001, 0x02}, {0xA000, 0}}, kPrgAny,
         {4, 5, 2, 3, 28, 29, 30, 31}, Ppu::kPackedLayout | 0x05},
        {"118 layout 1: R2 for table 0 alone (not vertical)", {118, 8, 4}, {{0x8000, 0x82}, {0x8001, 0x85}},
         kPrgAny, {5, 29, 30, 31, 24, 25, 26, 27}, Ppu::kPackedLayout | 0x01},
        {"118 layout 1: R3 and R5", {118, 8, 4}, {{0x8000, 0x83}, {0x8001, 0x81}, {0x8000, 0x85}, {0x8001, 0x80}},
         kPrgAny, kChrAny, Ppu::kPackedLayout | 0x44},
        {"118 layout bit changes the registers that count", {118, 8, 4},
         {{0x8000, 0}, {0x8001, 0x80}, {0x8000, 0x80}}, kPrgAny, kChrAny, Ppu::kPackedLayout},
        {"118 register bit cleared again", {118, 8, 4}, {{0x8000, 1}, {0x8001, 0x80}, {0x8001, 0x00}}, kPrgAny,
         kChrAny, Ppu::kPackedLayout},
        {"245 ignores CHR, switches PRG", {245, 8, 0}, {{0x8000, 0}, {0x8001, 5}, {0x8000, 0x80}, {0x8000, 6},
                                                        {0x8001, 3}},
         {3, 13, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, kAny},
        {"64 CHR pairs",
         {64, 8, 4},
         {{0x8000, 0}, {0x8001, 4}, {0x8000, 1}, {0x8001, 6}, {0x8000, 2}, {0x8001, 8},
          {0x8000, 3}, {0x8001, 9}, {0x8000, 4}, {0x8001, 10}, {0x8000, 5}, {0x8001, 11}},
         kPrgAny, {4, 5, 6, 7, 8, 9, 10, 11}, kAny},
        {"64 bit 5 takes R8 and R9",
         {64, 8, 4},
         {{0x8000, 0}, {0x8001, 4}, {0x8000, 1}, {0x8001, 6}, {0x8000, 2}, {0x8001, 8},
          {0x8000, 3}, {0x8001, 9}, {0x8000, 4}, {0x8001, 10}, {0x8000, 5}, {0x8001, 11},
          {0x8000, 0x28}, {0x8001, 20}, {0x8000, 0x29}, {0x8001, 21}},
         kPrgAny, {4, 20, 6, 21, 8, 9, 10, 11}, kAny},
        {"64 CHR layout bit", {64, 8, 4}, {{0x8000, 0}, {0x8001, 4}, {0x8000, 0x82}, {0x8001, 33}}, kPrgAny,
         {1, 0, 0, 0, 4, 5, 0, 1}, kAny},
        {"64 three PRG registers",
         {64, 8, 4},
         {{0x8000, 6}, {0x8001, 2}, {0x8000, 7}, {0x8001, 3}, {0x8000, 15}, {0x8001, 5}},
         {2, 3, 5, 15}, kChrAny, kAny},
        {"64 PRG layout bit",
         {64, 8, 4},
         {{0x8000, 6}, {0x8001, 2}, {0x8000, 7}, {0x8001, 3}, {0x8000, 15}, {0x8001, 5}, {0x8000, 0x40}},
         {5, 2, 3, 15}, kChrAny, kAny},
        {"64 mirroring", {64, 8, 4}, {{0xA000, 1}}, kPrgAny, kChrAny, 2},
        {"182 register order",
         {182, 8, 4},
         {{0xA000, 0}, {0xC000, 4}, {0xA000, 1}, {0xC000, 9}, {0xA000, 2}, {0xC000, 0x0B}, {0xA000, 3}, {0xC000, 12},
          {0xA000, 6}, {0xC000, 13}, {0xA000, 7}, {0xC000, 14}, {0xA000, 4}, {0xC000, 3}, {0xA000, 5},
          {0xC000, 0x17}, {0x8001, 1}},
         {3, 7, 14, 15}, {4, 5, 10, 11, 13, 9, 14, 12}, 2},
        {"182 ignores the layout bits", {182, 8, 4}, {{0xA000, 0xC0}, {0xC000, 6}}, kPrgAny,
         {6, 7, 26, 27, 28, 29, 30, 31}, kAny},
        {"187 2 KB pair", {187, 8, 4}, {{0x8000, 0}, {0x8001, 5}}, kPrgAny, {4, 5, 0, 0, 0, 0, 0, 0}, kAny},
        {"187 1 KB page masked", {187, 8, 4}, {{0x8000, 2}, {0x8001, 0x27}}, kPrgAny, {0, 0, 0, 0, 7, 0, 0, 0}, kAny},
        {"187 CHR layout bit swaps the page lists", {187, 8, 4}, {{0x8000, 2}, {0x8001, 3}, {0x8000, 0x80}},
         kPrgAny, {3, 0, 0, 0, 0, 0, 0, 0}, kAny},
        {"187 R6", {187, 8, 4}, {{0x8000, 6}, {0x8001, 3}}, {3, 13, 14, 15}, kChrAny, kAny},
        {"187 $5000 32 KB mode", {187, 8, 4}, {{0x5000, 0xA3}, {0x8000, 6}, {0x8001, 9}}, {4, 5, 6, 7}, kChrAny,
         kAny},
        {"187 $5000 16 KB at $C000", {187, 8, 4}, {{0x5000, 0x83}}, {12, 13, 6, 7}, kChrAny, kAny},
        {"187 $5000 back to the registers", {187, 8, 4}, {{0x8000, 6}, {0x8001, 3}, {0x5000, 0xA3}, {0x5000, 0x00}},
         {3, 0, 14, 15}, kChrAny, kAny},
        {"187 special mode $28", {187, 8, 4}, {{0x8003, 0x28}, {0x8001, 0}}, {12, 13, 7, 15}, kChrAny, kAny},
        {"187 special mode $2A", {187, 8, 4}, {{0x8003, 0x2A}, {0x8001, 0}}, {12, 15, 14, 15}, kChrAny, kAny},
        {"187 $8003 below $10 restores $C000", {187, 8, 4}, {{0x8003, 0x28}, {0x8001, 0}, {0x8003, 0x05}},
         {12, 13, 14, 15}, kChrAny, kAny},
        {"187 $8000 leaves the special mode", {187, 8, 4}, {{0x8003, 0x28}, {0x8000, 0x06}, {0x8001, 2}},
         {2, 13, 14, 15}, kChrAny, kAny},
        {"187 exact addresses only", {187, 8, 4}, {{0x8002, 6}, {0x8005, 2}, {0xA002, 1}}, {12, 13, 14, 15},
         kChrAny, kAny},
        {"189 32 KB bank from $4120", {189, 8, 4}, {{0x4120, 0x10}}, {4, 5, 6, 7}, kChrAny, kAny},
        {"189 bank from $6000 without RAM", {189, 8, 4}, {{0x6000, 0x20}, {0x8000, 0x46}, {0x8001, 2}},
         {8, 9, 10, 11}, kChrAny, kAny},
        {"189 odd addresses ignored", {189, 8, 4}, {{0x4121, 0x10}}, {12, 13, 14, 15}, kChrAny, kAny},
        {"189 fixed pages wrap on a small image", {189, 3, 1}, {{0x4100, 0x10}}, {4, 5, 0, 1}, kChrAny, kAny},
        {"189 MMC3 CHR", {189, 8, 4}, {{0x8000, 0x80}, {0x8001, 9}}, kPrgAny, {28, 29, 30, 31, 8, 9, 26, 27}, kAny},
    };
    return cases;
}


// Every case runs on its own freshly loaded console, so no register or layout bit carries over
// from the case before; the case name tags each failure.
TEST(Mmc3Family, WritesMoveTheWindows) {
    for (const WindowCase& c : WindowCases()) {
        BoardConsole b;
        // ASSERT_TRUE returns from the whole test, so one image that fails to load skips every
        // later case.
        ASSERT_TRUE(b.Load(c.image)) << c.name;
        WriteAll(b, c.writes);
        ExpectWindows(b, c.name, c.prg, c.chr, c.mirroring);
    }
}

// Every register of a board written, so its windows follow from them alone.
struct FullSetup {
    const char* name;
    InesLayout image;
    // For the MMC3-style boards these come from Mmc3Registers; the lists of 182, 187 and 64 start
    // empty and FullSetups appends their own register writes.
    Writes writes;
};

// Writes R0 to R7 in turn through $8000 (select) and $8001 (data), then ends on a select write
// with no data after it, so only its layout bits count; 0xC2, for example, sets both 0x80 and
// 0x40, the CHR and PRG layout bits seen in WindowCases.
Writes Mmc3Registers(uint8_t finalSelect) {
    Writes w;
    // Eight different values, so a window fed by the wrong register after the round trip shows a
    // different page.
    const uint8_t values[8] = {6, 9, 17, 18, 19, 20, 5, 3};
    for (uint8_t r = 0; r < 8; ++r) w.insert(w.end(), {{0x8000, r}, {0x8001, values[r]}});
    w.push_back({0x8000, finalSelect});
    return w;
}

const std::vector<FullSetup>& FullSetups() {
    // Built once on first use by an immediately run lambda, because the board-specific writes are
    // appended after the list exists.
    static const std::vector<FullSetup> setups = [] {
        std::vector<FullSetup> s = {
            {"mmc3 layout 0", {4, 8, 4}, Mmc3Registers(0x01)},
            {"mmc3 layout 3", {4, 8, 4}, Mmc3Registers(0xC2)},
            {"mmc3 CHR RAM", {4, 8, 0}, Mmc3Registers(0x80)},
            {"118", {118, 8, 4}, Mmc3Registers(0xC0)},
            {"245", {245, 8, 0}, Mmc3Registers(0x40)},
            {"189", {189, 8, 4}, Mmc3Registers(0x80)},
            {"182", {182, 8, 4}, {}},
            {"187", {187, 8, 4}, {}},
            {"187 32 KB", {187, 8, 4}, {}},
            {"64", {64, 8, 4}, {}},
        };
        for (FullSetup& f : s) {
            std::string name = f.name;
            // Adds a $4120 write so mapper 189's own bank register is part of what the snapshot
            // must bring back.
            if (name == "189") f.writes.push_back({0x4120, 0x14});
            // Mapper 182 selects through $A000 and writes data through $C000; the values 3r+1 run
            // 1, 4, 7 up to 22.
            if (name == "182") {
                for (uint8_t r = 0; r < 8; ++r)
                    f.writes.insert(f.writes.end(), {{0xA000, r}, {0xC000, static_cast<uint8_t>(3 * r + 1)}});
            }
            // rfind at position 0 is a prefix test, so both "187" and "187 32 KB" get the
            // registers; the values 5r+2 run 2 to 37.
            if (name.rfind("187", 0) == 0) {
                for (uint8_t r = 0; r < 8; ++r)
                    f.writes.insert(f.writes.end(), {{0x8000, r}, {0x8001, static_cast<uint8_t>(5 * r + 2)}});
                // A final select with bit 7 leaves the CHR layout bit on.
                f.writes.push_back({0x8000, 0x80});
                // Only the setup named for the 32 KB mode adds the $5000 write, so its snapshot
                // must restore that register as well.
                if (name == "187 32 KB") f.writes.push_back({0x5000, 0xA1});
            }
            if (name == "64") {
                // All sixteen select values 0 to 15 are written; the values 3r+40 run 40 to 85,
                // all past the 32 CHR pages, so the board's masking shapes the windows.
                for (uint8_t r = 0; r < 16; ++r)
                    f.writes.insert(f.writes.end(), {{0x8000, r}, {0x8001, static_cast<uint8_t>(3 * r + 40)}});
                // 0xE0 sets bits 7, 6 and 5 at once: the CHR layout bit, the PRG layout bit and
                // the bit that brings in R8 and R9, so every mode bit is in the snapshot.
                f.writes.push_back({0x8000, 0xE0});
            }
        }
        return s;
    }();
    return setups;
}

// Loads `saved`'s board state into a fresh console whose windows all show
// page 0, so that every window must come back from the registers.
void RoundTrip(BoardConsole& saved, BoardConsole& restored, const InesLayout& image) {
    // The board state of `saved` is serialized first; the fresh console then loads the same image
    // so LoadState writes into a board of the same shape.
    MemoryStream stream(SaveBoard(saved));
    ASSERT_TRUE(restored.Load(image));
    // Without this, windows left by the loader could match by chance and hide a register the
    // snapshot failed to restore.
    ClearWindows(restored);
    ASSERT_TRUE(restored.console.mapper->LoadState(stream, OldFormatImage{}, 0));
}

// For each full setup, the PRG windows, the CHR windows and the RAM switch after the round trip
// must equal those before it.
TEST(Mmc3Family, SnapshotRebuildsTheWindows) {
    for (const FullSetup& f : FullSetups()) {
        BoardConsole saved;
        ASSERT_TRUE(saved.Load(f.image)) << f.name;
        WriteAll(saved, f.writes);
        BoardConsole restored;
        RoundTrip(saved, restored, f.image);
        EXPECT_EQ(restored.PrgWindows(), saved.PrgWindows()) << f.name;
        // Mapper 245 keeps the CHR RAM windows as they are.
        if (f.image.mapper != 245) {
            EXPECT_EQ(restored.ChrWindows(), saved.ChrWindows()) << f.name;
        }
        EXPECT_EQ(restored.console.mapper->sramEnabled, saved.console.mapper->sramEnabled) << f.name;
    }
}

// The count and the reload are kept apart: $C000 sets the count that $E001 arms, while the $C001
// value only takes over after an $E000.
TEST(Mmc3Family, SnapshotKeepsTheCounterRegisters) {
    BoardConsole saved;
    ASSERT_TRUE(saved.Load(InesLayout{4, 8, 4}));
    saved.console.WriteByte(0xC000, 30);
    saved.console.WriteByte(0xC001, 7);  // reload only, used by the next $E000
    BoardConsole restored;
    RoundTrip(saved, restored, InesLayout{4, 8, 4});
    // Fixing cycles at 100 makes the targets comparable with the InterruptTarget table, where
    // count 10 at cycle 100 gives 3412.
    restored.m().cycles = 100;
    restored.console.WriteByte(0xE001, 0);
    EXPECT_EQ(restored.m().boardIrqTime, 5687u);  // count 30
    // $E000 disables, then $E001 arms again from the reload 7: 3071 is 569 cycles past the 2502 of
    // count 2, five steps of about 114.
    restored.console.WriteByte(0xE000, 0);
    restored.console.WriteByte(0xE001, 0);
    EXPECT_EQ(restored.m().boardIrqTime, 3071u);  // count 7
}

// Cartridge RAM after a quick load: the constructor maps it while
// `ramControl` stays 0, so a game that never wrote $A001 must keep it.
struct RamCase {
    const char* name;
    InesLayout image;
    Writes writes;
    uint8_t expected;  // sramEnabled before and after the snapshot
};

// Each case checks sramEnabled on the live board first, so a wrong value after the round trip
// points at the snapshot rather than at the board's write handling.
TEST(Mmc3Family, CartridgeRamSurvivesASnapshot) {
    // Image flag 0x02 marks a battery. On mapper 4 a lone first $A001 write of 0 changes nothing,
    // bit 7 turns RAM on and a later 0x40 turns it off; 187 starts with RAM only when it has a
    // battery but $A001 can still enable it; 189 and 64 follow the battery alone; 182 keeps RAM on
    // after a 0 write.
    const std::vector<RamCase> cases = {
        {"mmc3 never wrote $A001", {4, 8, 4}, {}, 1},
        {"mmc3 first $A001 write of 0 changes nothing", {4, 8, 4}, {{0xA001, 0x00}}, 1},
        {"mmc3 enabled", {4, 8, 4}, {{0xA001, 0x80}}, 1},
        {"mmc3 disabled after enabling", {4, 8, 4}, {{0xA001, 0x80}, {0xA001, 0x40}}, 0},
        {"187 battery, never wrote $A001", {187, 8, 4, 0x02}, {}, 1},
        {"187 without battery", {187, 8, 4}, {}, 0},
        {"187 enabled by $A001", {187, 8, 4}, {{0xA001, 0x80}}, 1},
        {"189 battery, never wrote $A001", {189, 8, 4, 0x02}, {}, 1},
        {"189 battery, $A001 changes nothing", {189, 8, 4, 0x02}, {{0xA001, 0x80}, {0xA001, 0x40}}, 1},
        {"189 without battery, $A001 changes nothing", {189, 8, 4}, {{0xA001, 0x80}}, 0},
        {"182 always", {182, 8, 4}, {{0xA001, 0x00}}, 1},
        {"64 battery", {64, 8, 4, 0x02}, {{0xA001, 0x00}}, 1},
        {"64 without battery", {64, 8, 4}, {{0xA001, 0x80}}, 0},
    };
    for (const RamCase& c : cases) {
        BoardConsole saved;
        ASSERT_TRUE(saved.Load(c.image)) << c.name;
        WriteAll(saved, c.writes);
        EXPECT_EQ(saved.console.mapper->sramEnabled, c.expected) << c.name;
        BoardConsole restored;
        RoundTrip(saved, restored, c.image);
        EXPECT_EQ(restored.console.mapper->sramEnabled, c.expected) << c.name;
    }
}

// RAM at $6000 works straight after load, before any $A001 write; once $A001 turns it off, the
// stored 0x5A no longer comes back.
TEST(Mmc3Family, MappedRamAnswersAtSixThousand) {
    BoardConsole b;
    ASSERT_TRUE(b.Load(InesLayout{4, 8, 4}));
    b.console.WriteByte(0x6010, 0x5A);
    EXPECT_EQ(b.console.ReadByte(0x6010), 0x5A);
    // Enabled first because, per CartridgeRamSurvivesASnapshot, a lone first 0 write changes
    // nothing; the 0 that follows then turns RAM off.
    b.console.WriteByte(0xA001, 0x80);
    b.console.WriteByte(0xA001, 0x00);
    EXPECT_EQ(b.console.mapper->sramEnabled, 0);
    EXPECT_EQ(b.console.ReadByte(0x6010), 0);  // the board answers
}

// Values a damaged snapshot can hold: every page must stay inside the image.
TEST(Mmc3Family, SnapshotValuesAreBroughtInsideTheImage) {
    // Mapper 189 uses a 3-unit PRG and 1-unit CHR image, so its 6 PRG and 8 CHR pages leave the
    // bad values far out of range.
    const std::vector<std::pair<const char*, InesLayout>> boards = {
        {"mmc3", {4, 8, 4}}, {"182", {182, 8, 4}}, {"187", {187, 8, 4}}, {"189", {189, 3, 1}}, {"64", {64, 8, 4}}};
    for (const auto& [name, image] : boards) {
        BoardConsole saved;
        ASSERT_TRUE(saved.Load(image)) << name;
        // Fields are overwritten in the saved console's own memory before SaveBoard runs: blocks
        // with 0xF7 bytes, single bytes with 0xFF; other field types keep their values.
        for (const StateField& f : saved.console.mapper->GetStateTable()) {
            auto* bytes = static_cast<uint8_t*>(f.destination);
            if (f.type == kFieldBlock) std::memset(bytes, 0xF7, f.size);
            if (f.type == kFieldByte) *bytes = 0xFF;
        }
        BoardConsole restored;
        RoundTrip(saved, restored, image);
        for (int w = 0; w < 4; ++w) {
            EXPECT_GE(restored.Prg(w), 0) << name << " PRG window " << w;
            // PRG windows are 8 KB and units 16 KB, so an image has 2 * prgUnits pages: 16 for the
            // 8-unit boards, 6 for 189.
            EXPECT_LT(restored.Prg(w), 2 * image.prgUnits) << name << " PRG window " << w;
        }
        for (int w = 0; w < 8; ++w) {
            EXPECT_GE(restored.Chr(w), 0) << name << " CHR window " << w;
            // CHR windows are 1 KB and units 8 KB, giving 8 * chrUnits pages: 32 here, 8 for 189.
            EXPECT_LT(restored.Chr(w), 8 * image.chrUnits) << name << " CHR window " << w;
        }
        // The stored registers themselves are back in range.
        for (const StateField& f : restored.console.mapper->GetStateTable()) {
            if (f.type != kFieldBlock) continue;
            // Each block is read as 32-bit words, and every word must fall below the CHR page
            // count of the image.
            const auto* words = static_cast<const uint32_t*>(f.destination);
            for (uint32_t i = 0; i < f.size / 4; ++i) EXPECT_LT(words[i], 8u * image.chrUnits) << name << " " << i;
        }
    }
}

// The interrupt cycle for a count armed at a cycle: through $C000 and $E001
// (mapper 182: $A001 and $E003).
struct IrqCase {
    uint32_t mapper;
    // Cycle count set before arming.
    uint32_t cycles;
    uint8_t count;
    // Expected boardIrqTime after the enabling write.
    uint32_t target;
};

TEST(Mmc3Family, InterruptTarget) {
    // From the table: on mapper 4, counts 0 and 1 both fire at 2388 from cycle 100, count 2 at
    // 2502 and count 10 at 3412, about 114 cycles per further step. Arming at 2389, just past
    // 2388, gives the next target 2502. Mapper 64 with count 1 fires 50 cycles before mapper 4;
    // 187 and 189 with count 0 fire one step before their count 1.
    const std::vector<IrqCase> cases = {
        {4, 100, 0, 2388},      {4, 100, 1, 2388},      {4, 100, 2, 2502},    {4, 100, 10, 3412},
        {4, 100, 255, 31281},   {4, 13800, 20, 16152},  {4, 2389, 0, 2502},   {4, 29575, 0, 29688},
        {4, 29575, 2, 29916},   {118, 100, 0, 2388},    {245, 13800, 20, 16152}, {64, 100, 0, 2388},
        {64, 100, 1, 2338},     {64, 100, 2, 2452},     {64, 13800, 20, 16152}, {182, 100, 3, 2616},
        {182, 13800, 20, 16152}, {187, 100, 0, 2274},   {187, 100, 1, 2388},  {187, 13800, 20, 16152},
        {189, 100, 0, 2274},    {189, 100, 2, 2502},
    };
    for (const IrqCase& c : cases) {
        BoardConsole b;
        ASSERT_TRUE(b.Load(InesLayout{c.mapper, 8, 4}));
        // Cycles are set directly so the arming time is exact.
        b.m().cycles = c.cycles;
        bool moved = c.mapper == 182;
        b.console.WriteByte(moved ? 0xA001 : 0xC000, c.count);
        b.console.WriteByte(moved ? 0xE003 : 0xE001, 0);
        EXPECT_EQ(b.m().boardIrqTime, c.target) << "mapper " << c.mapper << " at " << c.cycles << " count "
                                                << int{c.count};
    }
}

// $C000 sets the count, $C001 only the reload, $E001 enables and arms, $E000 disables and
// acknowledges; mapper 187's variant follows.
TEST(Mmc3Family, CounterRegisterEffects) {
    BoardConsole b;
    ASSERT_TRUE(b.Load(InesLayout{4, 8, 4}));
    b.m().cycles = 100;
    b.console.WriteByte(0xC000, 10);
    EXPECT_EQ(b.m().boardIrqTime, 0u) << "not armed while disabled";
    b.console.WriteByte(0xC001, 2);
    // $E001 arms with the count 10 written while disabled: 3412 is the count-10 target at cycle
    // 100 in InterruptTarget.
    b.console.WriteByte(0xE001, 0);
    EXPECT_EQ(b.m().boardIrqTime, 3412u) << "$C001 waits for $E000";
    b.console.WriteByte(0xC000, 1);
    EXPECT_EQ(b.m().boardIrqTime, 2388u) << "$C000 re-arms while enabled";
    // Raised by hand so the $E000 write can be seen clearing it.
    b.m().irqPending = 1;
    b.console.WriteByte(0xE000, 0);
    EXPECT_EQ(b.m().boardIrqTime, 0u);
    EXPECT_EQ(b.m().irqPending, 0) << "$E000 acknowledges";

    // Mapper 187's $C000 sets the count only.
    BoardConsole m187;
    ASSERT_TRUE(m187.Load(InesLayout{187, 8, 4}));
    m187.m().cycles = 100;
    m187.console.WriteByte(0xC001, 2);
    m187.console.WriteByte(0xC000, 10);
    // $E003 arms with count 10 even though $C001 wrote 2 first, as the 3412 target shows.
    m187.console.WriteByte(0xE003, 0);
    EXPECT_EQ(m187.m().boardIrqTime, 3412u);
    m187.console.WriteByte(0xE002, 0);
    // After $E002 then $E001, the target 2502 is that of count 2, the $C001 value.
    m187.console.WriteByte(0xE001, 0);
    EXPECT_EQ(m187.m().boardIrqTime, 2502u);
}

TEST(Mmc3Family, FiredInterruptIsOneShotAndNeedsRendering) {
    // Mask 0x00 leaves PPU rendering off; 0x08 and 0x10 each turn on one rendering bit, and either
    // alone keeps the interrupt.
    for (uint8_t mask : {0x00, 0x08, 0x10}) {
        BoardConsole b;
        ASSERT_TRUE(b.Load(InesLayout{4, 8, 4}));
        b.console.WriteByte(0x2001, mask);
        b.m().cycles = 100;
        b.console.WriteByte(0xC000, 5);
        b.console.WriteByte(0xE001, 0);
        // What the CPU loop does once cycles pass the target.
        b.m().cycles = 3000;
        // Raised before the call, so with rendering off the board itself must withdraw it.
        b.m().irqPending = 1;
        b.console.mapper->IrqTimeReached();
        // Firing clears the target in every mask case.
        EXPECT_EQ(b.m().boardIrqTime, 0u);
        EXPECT_EQ(b.m().irqPending, mask ? 1 : 0) << "mask " << int{mask};
        // Disabled until the game writes $E001 again.
        b.console.WriteByte(0xC000, 5);
        EXPECT_EQ(b.m().boardIrqTime, 0u);
        b.console.WriteByte(0xE001, 0);
        EXPECT_NE(b.m().boardIrqTime, 0u);
    }
}

// A program that arms the counter and counts the interrupts it takes.
// $8000: CLI, then loop; the IRQ handler increments $00 and returns.
void PlaceCounterProgram(BoardConsole& b) {
    // The loader places page 12 at $8000 and page 15 at $E000, so offsets in them map straight to
    // CPU addresses.
    uint8_t* first = b.m().prgPages[12];  // at $8000 after loading
    const uint8_t code[] = {0x58, 0x4C, 0x01, 0x80};
    std::copy(std::begin(code), std::end(code), first);
    const uint8_t handler[] = {0xE6, 0x00, 0x40};
    // The handler lands at offset 0x10, which is $8010.
    std::copy(std::begin(handler), std::end(handler), first + 0x10);
    uint8_t* last = b.m().prgPages[15];
    // The last two bytes of page 15 sit at $FFFE and $FFFF, the 6502 IRQ vector, low byte first,
    // so the vector reads $8010.
    last[0x1FFE] = 0x10, last[0x1FFF] = 0x80;
}

TEST(Mmc3Family, InterruptsWhileTheFrameRuns) {
    BoardConsole b;
    ASSERT_TRUE(b.Load(InesLayout{4, 8, 4}));
    PlaceCounterProgram(b);
    b.console.SoftReset();
    // 0x18 turns on both rendering bits; with rendering off a fired interrupt is withdrawn, as
    // FiredInterruptIsOneShotAndNeedsRendering shows.
    b.console.WriteByte(0x2001, 0x18);
    b.console.WriteByte(0xC000, 10);
    b.console.WriteByte(0xE001, 0);
    b.console.cpu.Run(RunMode::RunToFrameEnd);
    // ram[0] is the $00 byte the handler increments.
    EXPECT_EQ(b.m().ram[0], 1);
    b.console.cpu.Run(RunMode::RunToFrameEnd);
    EXPECT_EQ(b.m().ram[0], 1) << "one interrupt per $E001";

    // Armed late in the frame beyond its end: it fires neither in this
    // frame nor in the next, and stays armed until the game acknowledges.
    b.m().cycles = 29575;
    b.console.WriteByte(0xC000, 2);
    b.console.WriteByte(0xE001, 0);
    EXPECT_EQ(b.m().boardIrqTime, 29916u);
    b.console.cpu.Run(RunMode::RunToFrameEnd);
    b.console.cpu.Run(RunMode::RunToFrameEnd);
    EXPECT_EQ(b.m().ram[0], 1);
    // Unchanged after two frames, so the board neither fired nor re-armed the target on its own.
    EXPECT_EQ(b.m().boardIrqTime, 29916u);
    b.console.WriteByte(0xE000, 0);
    EXPECT_EQ(b.m().boardIrqTime, 0u);
}

TEST(Mmc3Family, Mapper187ProtectionReadAndMessage) {
    BoardConsole b;
    ASSERT_TRUE(b.Load(InesLayout{187, 8, 4}));
    // Value written to $5123, then the value expected from both $5000 and $6000.
    const std::pair<uint8_t, uint8_t> reads[] = {{0x02, 0x42}, {0x03, 0x00}, {0x01, 0x83}, {0x00, 0x83}};
    for (auto [written, read] : reads) {
        b.console.WriteByte(0x5123, written);
        EXPECT_EQ(b.console.ReadByte(0x5000), read) << int{written};
        EXPECT_EQ(b.console.ReadByte(0x6000), read) << int{written};
    }
    // Cleared so only messages from the writes below are counted.
    b.host.messages.clear();
    b.console.WriteByte(0x8003, 0x33);
    b.console.WriteByte(0x8001, 0x1F);
    // With $8003 set to 0x33 the next $8001 write is reported once; with 0x26 the same write adds
    // no message.
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].text, "Unknown Memory Write 1F at 8001");
    b.console.WriteByte(0x8003, 0x26);
    b.console.WriteByte(0x8001, 0x1F);
    EXPECT_EQ(b.host.messages.size(), 1u);
}

// Sets the image's PRG byte sum to `target` by filling bytes that are
// neither the page numbers nor the vectors.
void SetPrgSum(std::vector<uint8_t>& image, uint32_t prgBytes, uint32_t target) {
    // Sums only PRG bytes, which start after the 16-byte header.
    uint32_t sum = std::accumulate(image.begin() + 16, image.begin() + 16 + prgBytes, 0u);
    // Bytes are only ever raised, so the target must not be below the current sum.
    ASSERT_LE(sum, target);
    for (uint32_t i = 16; i < 16 + prgBytes && sum < target; ++i) {
        uint32_t offset = (i - 16) % 0x2000;
        // Skips offsets 0-15 and 0x1FF0-0x1FFF of each 8 KB page.
        if (offset < 0x10 || offset >= 0x1FF0) continue;
        // Each byte rises at most to 0xFF and never past the target: a 0x10 byte with 1000 still
        // missing gains 0xEF, one with 5 missing gains 5.
        uint32_t add = std::min<uint32_t>(0xFF - image[i], target - sum);
        image[i] = static_cast<uint8_t>(image[i] + add);
        sum += add;
    }
    // Fails if every fillable byte reached 0xFF before the target.
    ASSERT_EQ(sum, target);
}

TEST(Mmc3Family, KnownGameSwitchesBanksPerDot) {
    // The sum one below and the exact sum on 187 must leave the flag at 0; only the exact sum on
    // mappers 4 and 118 sets it.
    const std::vector<std::pair<uint32_t, uint32_t>> cases = {
        {4, 20184174}, {4, 20184173}, {118, 20184174}, {187, 20184174}};
    for (auto [mapper, sum] : cases) {
        std::vector<uint8_t> image = MakeInes(InesLayout{mapper, 8, 1});
        // Eight 16 KB PRG units, so the sum covers 8 * 0x4000 bytes.
        SetPrgSum(image, 8 * 0x4000, sum);
        BoardConsole b;
        b.m().perDotBankSwitching = 1;  // the loader clears it first
        ASSERT_TRUE(b.Load(image));
        bool expected = sum == 20184174 && mapper != 187;
        EXPECT_EQ(b.m().perDotBankSwitching, expected ? 1 : 0) << mapper << " " << sum;
    }
}

}  // namespace
}  // namespace korvanta::test
