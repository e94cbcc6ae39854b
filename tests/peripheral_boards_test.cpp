// The boards with peripherals: the drawing-tablet board (96) whose pattern
// quarters follow the name-table row being drawn, the study cartridge (186)
// with its banked RAM and tape deck, and the karaoke board (188) with its
// expansion packs and input latch.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "input/input_system.h"
#include "mapper_fixture.h"
#include "mappers/karaoke.h"
#include "mappers/mapper186.h"
#include "video/display.h"

namespace korvanta {
namespace {

using test::BoardConsole;
using test::ClearWindows;
using test::InesLayout;
using test::MakeInes;
using test::SaveBoard;

// Restores a snapshot taken by SaveBoard through the mapper's LoadState and reports whether the
// board accepted it.
bool LoadBoard(BoardConsole& b, const std::vector<uint8_t>& state) {
    MemoryStream stream(state);
    return b.console.mapper->LoadState(stream, OldFormatImage{}, 0);
}

// ---------------------------------------------------------------- mapper 96

struct TabletConsole : BoardConsole {
    // Records the device selection the board last asked for through rebuildDevices; -1 means the
    // board never asked.
    int rebuiltFor = -1;
    TabletConsole() {
        // Installed before Load so the request the board makes while loading is caught; the
        // connection test expects selection 8.
        console.boardLinks.rebuildDevices = [this](int selection) { rebuiltFor = selection; };
        // No CHR units, so the patterns live in CHR RAM and WriteTile0 can fill them through
        // $2007.
        EXPECT_TRUE(Load(InesLayout{.mapper = 96, .prgUnits = 8, .chrUnits = 0}));
    }
    // High byte first, the order the PPU address latch takes its two writes.
    void Ppu2006(uint16_t address) {
        console.WriteByte(0x2006, static_cast<uint8_t>(address >> 8));
        console.WriteByte(0x2006, static_cast<uint8_t>(address));
    }
    // Tile 0 of the quarter chosen through name-table row `row`, drawn with
    // pattern value `value` in its first `width` pixels of every row.
    void WriteTile0(int row, int width, int value) {
        // Rows 0 to 3 give $2000, $2100, $2200 and $2300; pointing the address at a name-table row
        // is what makes the board select pattern quarter `row`. The $0000 that follows only
        // reaches tile 0, because pattern addresses leave the quarter alone.
        Ppu2006(static_cast<uint16_t>(0x2000 + row * 0x100));
        Ppu2006(0x0000);
        // The byte is cut to eight bits, so width 3 gives 0xE0 and width 8 gives 0xFF: the
        // leftmost `width` pixels are lit.
        auto bits = static_cast<uint8_t>(0xFF << (8 - width));
        // Two planes of eight rows make the 16 bytes of tile 0; plane 0 carries value bit 0 and
        // plane 1 bit 1, so value 2 leaves plane 0 empty.
        for (int plane = 0; plane < 2; ++plane)
            for (int r = 0; r < 8; ++r) console.WriteByte(0x2007, (value >> plane) & 1 ? bits : 0);
    }
    void DrawFrame() {
        // Control 0 and a zero scroll put the top-left name table at the screen origin. Mask 0x0A
        // then turns on background drawing, leftmost column included, so TileRow can see x 0 to 7.
        console.WriteByte(0x2000, 0);
        console.WriteByte(0x2005, 0);
        console.WriteByte(0x2005, 0);
        console.WriteByte(0x2001, 0x0A);
        // The frame starts at cycle 0. Catching up at the full budget then renders every line in
        // one step.
        m().cycles = 0;
        ppu().BeginDrawnFrame();
        m().cycles = kFrameCycleBudget;
        ppu().RenderCatchUp(false);
    }
    // The lit pixels of line y's first tile and the value they carry.
    std::pair<int, int> TileRow(int y) {
        // `width` counts the non-zero pixels among x 0 to 7, and `value` keeps the last one found;
        // an empty tile gives {0, 0}.
        int width = 0, value = 0;
        for (int x = 0; x < 8; ++x) {
            int pixel = ppu().frameBuffer[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)];
            if (pixel) ++width, value = pixel;
        }
        return {width, value};
    }
};

TEST(OekakidsBoard, EachScreenQuarterDrawsFromItsOwnPatternQuarter) {
    TabletConsole b;
    // Quarter q carries a tile q + 1 pixels wide, value 1 in the lower half.
    for (int q = 0; q < 4; ++q) b.WriteTile0(q, q + 1, 1);
    // Bit 2 switches the tiles that follow into the upper half, whose quarters are then written 8,
    // 7, 6 and 5 pixels wide with value 2.
    b.console.WriteByte(0x8000, 4);
    for (int q = 0; q < 4; ++q) b.WriteTile0(q, 8 - q, 2);

    b.DrawFrame();
    // Each 8-line band is drawn from the quarter its screen position falls in: y / 64 maps y 0-63
    // to quarter 0 and y 128-191 to quarter 2, where the upper half expects {6, 2}.
    for (int y = 0; y < 232; y += 8) {
        int quarter = y / 64;
        EXPECT_EQ(b.TileRow(y), std::make_pair(8 - quarter, 2)) << "upper half, line " << y;
    }
    // Writing 0 returns to the lower half, where quarter q shows q + 1 lit pixels of value 1.
    b.console.WriteByte(0x8000, 0);
    b.DrawFrame();
    for (int y = 0; y < 232; y += 8) {
        int quarter = y / 64;
        EXPECT_EQ(b.TileRow(y), std::make_pair(quarter + 1, 1)) << "lower half, line " << y;
    }
}

TEST(OekakidsBoard, AddressRowSelectsTheCpuQuarterAndBit2TheHalf) {
    TabletConsole b;
    const uint8_t* base = b.ppu().chrWindow[0];
    // Lower half, quarter 0: sprites from quarter 3 (pages 12-15).
    EXPECT_EQ(b.ppu().chrWindow[4] - base, 12 * 1024);
    b.Ppu2006(0x2100);
    // Row $2100 is row 1, so quarter 1 starts 4 KB in.
    EXPECT_EQ(b.ppu().chrWindow[0] - base, 4 * 1024);
    b.Ppu2006(0x2300);
    EXPECT_EQ(b.ppu().chrWindow[0] - base, 12 * 1024);
    // Pattern addresses leave the quarter alone.
    b.Ppu2006(0x0400);
    EXPECT_EQ(b.ppu().chrWindow[0] - base, 12 * 1024);
    // 0x05 sets bit 0, which moves the program to its second 32 KB (8 KB pages 4-7), and bit 2,
    // which moves the pattern windows, sprites included, 16 KB up into the upper half.
    b.console.WriteByte(0xC000, 0x05);
    EXPECT_EQ(b.ppu().chrWindow[0] - base, (16 + 12) * 1024);
    EXPECT_EQ(b.ppu().chrWindow[4] - base, (16 + 12) * 1024);
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(b.Prg(w), 4 + w);
        // The decoded windows follow one another 4096 bytes apart.
        EXPECT_EQ(b.ppu().decodedChrWindow[w] - b.ppu().decodedChrWindow[0], w * 4096);
    }
    // Writes below $8000 are not decoded.
    b.console.WriteByte(0x5000, 0x00);
    EXPECT_EQ(b.Prg(0), 4);
}

TEST(OekakidsBoard, ConnectsTheTabletAndFillsTheExtensionBands) {
    TabletConsole b;
    EXPECT_EQ(b.rebuiltFor, 8);
    EXPECT_EQ(b.m().extDeviceSelection, 8);
    EXPECT_EQ(b.console.mapper->renderMode, 2u);
    for (size_t offset : {0u, 255u, 256u, 600u, 900u, 1023u})
        EXPECT_EQ(b.ppu().extensionRam[3 * 1024 + offset], 3 - offset / 256) << offset;
    EXPECT_EQ(b.console.ReadByte(0x5000), 0);
}

TEST(OekakidsBoard, SnapshotRestoresTheUpperHalfAndItsPatterns) {
    TabletConsole b;
    // 0x06 keeps bit 2 for the upper half, and its low bits 2 select 8 KB pages 8-11, which the
    // later Prg(0) check looks for.
    b.console.WriteByte(0x8000, 0x06);
    b.WriteTile0(2, 5, 3);
    // The last $2006 write was $0000, which leaves the quarter alone, so window 0 still points at
    // upper quarter 2.
    const uint8_t* saved = b.ppu().chrWindow[0];
    auto state = SaveBoard(b);

    // The changes made after the save, the lower half and a one-pixel tile, must all be undone by
    // the load.
    b.console.WriteByte(0x8000, 0x00);
    b.WriteTile0(2, 1, 1);
    ClearWindows(b);
    ASSERT_TRUE(LoadBoard(b, state));
    EXPECT_EQ(b.ppu().chrWindow[0], saved);
    EXPECT_EQ(b.Prg(0), 8);
    b.DrawFrame();
    EXPECT_EQ(b.TileRow(0), std::make_pair(0, 0));  // row band 0 shows quarter 0, still empty
    // y 128 falls in quarter 2, so it shows the five-pixel, value-3 tile written into the upper
    // half before the snapshot.
    EXPECT_EQ(b.TileRow(128), std::make_pair(5, 3));
}

// --------------------------------------------------------------- mapper 186

// A folder of its own holding "page1.dat", removed at the end.
struct TapeFolder {
    std::filesystem::path path;
    // The folder is named after the running test and wiped first, so a folder left over from an
    // earlier run cannot leak tape bytes in.
    explicit TapeFolder(const std::vector<uint8_t>& tape) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() / ("korvanta-tape-" + std::string(info->name()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        std::ofstream out(path / "page1.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(tape.data()), static_cast<std::streamsize>(tape.size()));
    }
    // Removes the tape and its folder even when the test fails partway.
    ~TapeFolder() { std::filesystem::remove_all(path); }
};

struct StudyConsole : BoardConsole {
    Display display;
    explicit StudyConsole(const std::string& folder, uint8_t flags6 = 0) {
        // Folder and display are set before Load, because the board opens "page1.dat" and keeps
        // its display link while loading.
        console.boardLinks.programFolder = folder;
        console.boardLinks.display = &display;
        EXPECT_TRUE(Load(InesLayout{.mapper = 186, .prgUnits = 8, .chrUnits = 0, .flags6 = flags6}));
    }
    // One command bit clocked in on a falling edge of bit 4.
    void SendCommand(uint8_t command) {
        // Most significant bit first; the bit rides in bit 7 of $4202, and setting then clearing
        // bit 4 makes the falling edge that clocks it, eight edges per command.
        for (int i = 7; i >= 0; --i) {
            auto bit = static_cast<uint8_t>(((command >> i) & 1) << 7);
            console.WriteByte(0x4202, bit | 0x10);
            console.WriteByte(0x4202, bit);
        }
    }
};

TEST(Mapper186Board, BanksProgramAndSwapsRamBanksThroughTheWindow) {
    TapeFolder folder({1, 2, 3});
    StudyConsole b(folder.path.string());
    EXPECT_TRUE(b.host.messages.empty());
    // Before any banking, $C000-$FFFF hold pages 0 and 1.
    EXPECT_EQ(b.PrgWindows()[2], 0);
    EXPECT_EQ(b.PrgWindows()[3], 1);
    // 0x13 selects 16 KB bank 3, which is pages 6 and 7.
    b.console.WriteByte(0x4201, 0x13);  // high bits dropped
    EXPECT_EQ(b.Prg(0), 6);
    EXPECT_EQ(b.Prg(1), 7);
    // 0x4205 & 0xFF03 is 0x4201, so the write reaches the bank register; bank 10 of eight banks
    // lands on bank 2, which is pages 4 and 5.
    b.console.WriteByte(0x4205, 0x0A);  // decoded by $FF03: $4201; bank 10 wraps
    EXPECT_EQ(b.Prg(0), 4);

    b.console.WriteByte(0x6000, 0x11);
    // $4200 values 0x00, 0x40 and 0xC0 select three separate RAM banks at $6000. Each keeps its
    // own byte, and a newly chosen bank reads 0.
    b.console.WriteByte(0x4200, 0x40);
    EXPECT_EQ(b.console.ReadByte(0x6000), 0);
    b.console.WriteByte(0x6000, 0x22);
    b.console.WriteByte(0x4200, 0xC0);
    b.console.WriteByte(0x6000, 0x44);
    b.console.WriteByte(0x4200, 0x00);
    EXPECT_EQ(b.console.ReadByte(0x6000), 0x11);
    b.console.WriteByte(0x4200, 0x40);
    EXPECT_EQ(b.console.ReadByte(0x6000), 0x22);
    b.console.WriteByte(0x4200, 0xC0);
    EXPECT_EQ(b.console.ReadByte(0x6000), 0x44);

    // $4400-$4FFF is plain RAM up to its last byte, while $5000 just past it reads 0.
    b.console.WriteByte(0x4400, 0x5A);
    b.console.WriteByte(0x4FFF, 0xA5);
    EXPECT_EQ(b.console.ReadByte(0x4400), 0x5A);
    EXPECT_EQ(b.console.ReadByte(0x4FFF), 0xA5);
    EXPECT_EQ(b.console.ReadByte(0x5000), 0);
}

TEST(Mapper186Board, PlayCommandRewindsTheTapeAndSignalsData) {
    TapeFolder folder({0x10, 0x20, 0x30});
    StudyConsole b(folder.path.string());
    // Each read of $4200 or $4203 takes the next tape byte, so two bytes are used before any
    // command.
    EXPECT_EQ(b.console.ReadByte(0x4200), 0x10);
    EXPECT_EQ(b.console.ReadByte(0x4203), 0x20);
    EXPECT_EQ(b.console.ReadByte(0x4201), 0xDF);  // no play command yet

    b.SendCommand(0x01);
    EXPECT_EQ(b.display.screenMessage.text, "TAPE PLAY!(01)");
    EXPECT_EQ(b.display.screenMessage.lifetime, 300);
    EXPECT_EQ(b.display.screenMessage.x, 140);
    EXPECT_EQ(b.console.boardLinks.tape.command, 0x01);
    // After the play command, a countdown of twenty $4201 reads keeps bit 6 set. The 21st read
    // drops bits 4, 6 and 7 from 0xDF, giving 0x0F.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(b.console.ReadByte(0x4201) & 0x40) << "read " << i;
    EXPECT_EQ(b.console.ReadByte(0x4201), 0xDF & 0x2F);

    // The tape starts again from its first byte and holds its last one.
    std::vector<int> bytes;
    for (int i = 0; i < 5; ++i) bytes.push_back(b.console.ReadByte(0x4200));
    EXPECT_EQ(bytes, (std::vector<int>{0x10, 0x20, 0x30, 0x30, 0x30}));
    // Two bytes read before the play and five after make 7; the count keeps running across the
    // rewind.
    EXPECT_EQ(b.console.boardLinks.tape.bytesRead, 7u);
}

TEST(Mapper186Board, StatusAcknowledgesEachClockedBit) {
    TapeFolder folder({});
    StudyConsole b(folder.path.string(), 0x08);  // four-screen bit: tape flag
    // The four-screen bit of flags 6 shows as bit 3 of the status, giving 0x7F.
    EXPECT_EQ(b.console.ReadByte(0x4202), 0x77 | 0x08 | 0x40);
    b.console.WriteByte(0x4202, 0x10);
    b.console.WriteByte(0x4202, 0x00);
    // Only the first read after a clocked bit clears bit 6; the next read is back to 0x7F.
    EXPECT_EQ(b.console.ReadByte(0x4202), 0x3F);  // acknowledged once
    EXPECT_EQ(b.console.ReadByte(0x4202), 0x7F);
    // Without a falling edge no bit is counted.
    b.console.WriteByte(0x4202, 0x00);
    EXPECT_EQ(b.console.boardLinks.tape.bits, 1);
}

TEST(Mapper186Board, InterruptRepeatsAndCarriesIntoTheNextFrame) {
    TapeFolder folder({});
    StudyConsole b(folder.path.string());
    Mapper& board = *b.console.mapper;
    b.m().cycles = 29000;
    b.console.WriteByte(0x4202, 0x02);
    // Arming with bit 1 schedules the interrupt 4096 cycles past the current cycle.
    EXPECT_EQ(b.m().boardIrqTime, 29000u + 4096u);
    board.EndOfFrame();
    // At the end of a frame the pending time is moved back by one frame's budget, so the interrupt
    // lands at the same point in the next frame.
    EXPECT_EQ(b.m().boardIrqTime, 29000u + 4096u - kFrameCycleBudget);
    b.m().cycles = 3300;
    b.m().irqPending = 1;
    board.IrqTimeReached();
    // Each time the interrupt is reached it is scheduled again 4096 cycles later.
    EXPECT_EQ(b.m().boardIrqTime, 3300u + 4096u);
    b.console.WriteByte(0x4202, 0x00);
    EXPECT_EQ(b.m().boardIrqTime, 0u);
    EXPECT_EQ(b.m().irqPending, 0);
    // Once disarmed, the end of the frame clears any time left in place rather than carrying it
    // forward.
    b.m().boardIrqTime = 1000;
    board.EndOfFrame();
    EXPECT_EQ(b.m().boardIrqTime, 0u);
}

TEST(Mapper186Board, ArmedInterruptKeepsFiringAcrossFrames) {
    TapeFolder folder({});
    BoardConsole b;
    b.console.boardLinks.programFolder = folder.path.string();
    auto image = MakeInes(InesLayout{.mapper = 186, .prgUnits = 8, .chrUnits = 0});
    // PRG page 1 sits at $E000: arm the timer, enable interrupts and spin;
    // the handler counts in $10.
    uint8_t* page = &image[16 + 0x2000];
    const uint8_t main[] = {0xA9, 0x02, 0x8D, 0x02, 0x42, 0x58, 0x4C, 0x06, 0xE0};
    const uint8_t handler[] = {0xE6, 0x10, 0x40};
    std::memcpy(page, main, sizeof main);
    std::memcpy(page + 0x10, handler, sizeof handler);
    // Offsets 0x1FFC and 0x1FFE of the page at $E000 are $FFFC and $FFFE, the reset and interrupt
    // vectors. They point at $E000 and $E010, where the main code and the handler were copied.
    page[0x1FFC] = 0x00, page[0x1FFD] = 0xE0;
    page[0x1FFE] = 0x10, page[0x1FFF] = 0xE0;
    ASSERT_TRUE(b.Load(image));
    // A run state of 1 lets the CPU run; a 0 would pause it.
    b.m().RunState = 1;
    for (int frame = 0; frame < 3; ++frame) b.console.cpu.Run(RunMode::RunToFrameEnd);
    // One interrupt per 4096 cycles over three frames, none lost at the seams.
    int count = b.console.ReadByte(0x10);
    // 3 * 29859 / 4096 is 21 in integer arithmetic, so 20 to 22 interrupts are accepted.
    EXPECT_GE(count, 3 * 29859 / 4096 - 1);
    EXPECT_LE(count, 3 * 29859 / 4096 + 1);
}

TEST(Mapper186Board, TapeStateBelongsToTheConsoleAndOutlivesTheBoard) {
    TapeFolder folder({7, 8, 9});
    StudyConsole b(folder.path.string());
    // Both consoles read the same tape file, but each keeps its own deck state.
    StudyConsole other(folder.path.string());
    b.SendCommand(0x01);
    EXPECT_EQ(b.console.ReadByte(0x4200), 7);
    EXPECT_EQ(other.console.boardLinks.tape.command, 0);
    EXPECT_EQ(other.console.ReadByte(0x4201), 0xDF);
    EXPECT_EQ(other.console.ReadByte(0x4200), 7);
    // Five reads bring the play countdown from 20 down to 15.
    for (int i = 0; i < 5; ++i) b.console.ReadByte(0x4201);

    // A new board reopens the tape but the deck's countdown runs on.
    ASSERT_TRUE(b.Load(InesLayout{.mapper = 186, .prgUnits = 8, .chrUnits = 0}));
    EXPECT_EQ(b.console.boardLinks.tape.command, 0x01);
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(b.console.ReadByte(0x4201) & 0x40) << "read " << i;
    EXPECT_FALSE(b.console.ReadByte(0x4201) & 0x40);
    EXPECT_EQ(b.console.ReadByte(0x4200), 7);
}

TEST(Mapper186Board, MissingTapeWarnsAndReadsTheIdleByte) {
    BoardConsole b;
    const std::string folder = (std::filesystem::temp_directory_path() / "korvanta-no-such-folder").string();
    b.console.boardLinks.programFolder = folder;
    ASSERT_TRUE(b.Load(InesLayout{.mapper = 186, .prgUnits = 8, .chrUnits = 0}));
    // The one message is the missing-file warning, naming the full path of "page1.dat".
    ASSERT_EQ(b.host.messages.size(), 1u);
    // The string table's text, in the chosen language.
    EXPECT_EQ(b.host.messages[0].text, "Couldn't open file.(" + folder + "/page1.dat)");
    EXPECT_EQ(b.host.messages[0].kind, MessageKind::Warning);
    // With no tape, tape reads give 0xC5.
    EXPECT_EQ(b.console.ReadByte(0x4200), 0xC5);
    // Eight falling edges clock a whole command with no display and no tape attached.
    b.console.WriteByte(0x4202, 0x10);
    for (int i = 0; i < 8; ++i) {
        b.console.WriteByte(0x4202, 0x10);
        b.console.WriteByte(0x4202, 0x00);
    }
    EXPECT_EQ(b.console.ReadByte(0x4203), 0xC5);  // no display, no tape: nothing breaks
}

TEST(Mapper186Board, Write4203PausesAndSnapshotsOnlyWarn) {
    TapeFolder folder({});
    StudyConsole b(folder.path.string());
    b.m().RunState = 1;
    // An unknown write to $4203 both reports its value and address and sets the run state to 0.
    b.console.WriteByte(0x4203, 0x3C);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].text, "Unknown Write 3C at 4203\n");
    EXPECT_EQ(b.m().RunState, 0u);

    b.console.WriteByte(0x4201, 2);
    auto state = SaveBoard(b);
    b.console.WriteByte(0x4201, 3);
    ASSERT_TRUE(LoadBoard(b, state));
    // Loading the snapshot adds a second message, a warning.
    EXPECT_EQ(b.host.messages.size(), 2u);
    // The load restores the register value 2 but does not rebank, so pages 6 and 7 from value 3
    // stay; saving again gives the same bytes.
    EXPECT_EQ(b.Prg(0), 6);  // restored but not applied
    auto again = SaveBoard(b);
    EXPECT_EQ(again, state);
}

// --------------------------------------------------------------- mapper 188

struct KaraokeConsole : BoardConsole {
    explicit KaraokeConsole(uint8_t prgUnits, std::vector<std::pair<int, uint8_t>> packIds = {}) {
        auto image = MakeInes(InesLayout{.mapper = 188, .prgUnits = prgUnits, .chrUnits = 0});
        // Byte 4 of an 8 KB page, past the 16-byte header, holds that block's pack id.
        for (auto [page, id] : packIds) image[16 + static_cast<size_t>(page) * 0x2000 + 4] = id;
        EXPECT_TRUE(Load(image));
    }
    // Valid because the console was loaded as mapper 188.
    KaraokeBoard& board() { return static_cast<KaraokeBoard&>(*console.mapper); }
};

TEST(KaraokeBoard, BanksMainProgramAndTheSelectedPack) {
    struct Case {
        const char* name;
        uint8_t prgUnits;
        uint32_t packSelection;  // applied before the write
        uint8_t value;
        // The pages use 8 KB units, so with 24 units pack 1 starts at page 16 and pack 2 at page
        // 32.
        int low, high;  // pages at $8000 and $A000, -1 the $FF page
    };
    const Case cases[] = {
        {"main bank", 8, 0, 0x0B, 6, 7},
        {"128 KB, bit 3 clear", 8, 0, 0x05, -1, -1},
        {"pack 1", 24, 1, 0x05, 26, 27},
        {"pack 2", 24, 2, 0x03, 38, 39},
        {"no pack chosen", 24, 0, 0x05, -1, -1},
        {"main bank with packs", 24, 2, 0x0F, 14, 15},
    };
    for (const Case& c : cases) {
        KaraokeConsole b(c.prgUnits);
        // At load the $C000 pair holds pages 14 and 15, the end of the first 128 KB, whatever the
        // image size.
        EXPECT_EQ(b.PrgWindows(), (std::array<int, 4>{0, 1, 14, 15})) << c.name;
        KaraokeSettings settings = b.board().Settings();
        settings.packSelection = c.packSelection;
        b.board().Apply(settings);
        // With bit 3 set, bits 0-2 pick a main bank: 0x0B gives bank 3, pages 6 and 7. With bit 3
        // clear, the bank comes from the selected pack: pack 2 with 0x03 gives 32 + 6, pages 38
        // and 39. With no pack, or only 128 KB, both windows show the 0xFFFF page.
        b.console.WriteByte(0x8000, c.value);
        EXPECT_EQ(b.Prg(0), c.low < 0 ? 0xFFFF : c.low) << c.name;
        EXPECT_EQ(b.Prg(1), c.high < 0 ? 0xFFFF : c.high) << c.name;
        if (c.low < 0) {
            // The 0xFFFF page reads 0xFF up to the end of the $A000 window.
            EXPECT_EQ(b.console.ReadByte(0xBFFF), 0xFF) << c.name;
        }
    }
}

TEST(KaraokeBoard, PackListNamesEachBlockAfterTheFirst) {
    KaraokeConsole plain(8);
    // 21000 names the main program and is always the first entry; a 128 KB image offers nothing
    // else and selects it.
    EXPECT_EQ(plain.board().Settings().packNames, (std::vector<uint32_t>{21000}));
    EXPECT_EQ(plain.board().Settings().packSelection, 0u);

    KaraokeConsole packs(24, {{16, 0x97}, {32, 0x42}});
    KaraokeSettings settings = packs.board().Settings();
    // With packs, the first pack is selected and automatic singing is on. Id 0x97 is named 21001,
    // id 0x98 21002, and any other id 21003.
    EXPECT_EQ(settings.packNames, (std::vector<uint32_t>{21000, 21001, 21003}));
    EXPECT_EQ(settings.packSelection, 1u);
    EXPECT_TRUE(settings.autoSing);
    KaraokeConsole second(24, {{16, 0x98}});
    EXPECT_EQ(second.board().Settings().packNames[1], 21002u);

    // An entry the combo does not offer is refused.
    settings.packSelection = 3;
    packs.board().Apply(settings);
    EXPECT_EQ(packs.board().Settings().packSelection, 1u);
}

TEST(KaraokeBoard, InputLatchFollowsTheSquareChannelAndPadOne) {
    KaraokeConsole b(8);
    KeyConfig keys;
    InputSystem input(b.console, keys);
    // Without pads every button reads released.
    EXPECT_EQ(b.console.ReadByte(0x5000), 0xFF);
    input.RebuildDevices(0);
    b.host.keysDown[static_cast<size_t>(keys.keys[0][kPadSelect])] = true;
    input.PollKeySets();
    input.UpdateDevices();
    // Select on pad one clears bit 0. $4800, $6000 and $5000 all reach the same latch.
    EXPECT_EQ(b.console.ReadByte(0x4800), 0xFE);
    b.host.keysDown[static_cast<size_t>(keys.keys[0][kPadStart])] = true;
    input.PollKeySets();
    input.UpdateDevices();
    // Start adds bit 1, leaving 0xFC.
    EXPECT_EQ(b.console.ReadByte(0x6000), 0xFC);

    b.console.apu.channels[0].state = 2;
    // With automatic singing, square channel 0 in state 2 clears bit 2, giving 0xF8.
    EXPECT_EQ(b.console.ReadByte(0x4020), 0xF8);
    // With the microphone the bit keeps what it last read.
    KaraokeSettings settings = b.board().Settings();
    settings.autoSing = false;
    b.board().Apply(settings);
    b.console.apu.channels[0].state = 0;
    // With automatic singing off, the bit keeps the value it last read from the square channel.
    EXPECT_EQ(b.console.ReadByte(0x4020), 0xF8);
}

TEST(KaraokeBoard, MenuOffersTheSettingsDialog) {
    KaraokeConsole b(24, {{16, 0x97}});
    char buffer[kMenuBufferSize] = {};
    b.console.mapper->Message(kMessageMenuItems, reinterpret_cast<intptr_t>(buffer));
    EXPECT_STREQ(buffer, "&Karaoke Studio configuration");
    // A second terminator follows the single item, ending the menu list.
    EXPECT_EQ(buffer[std::strlen(buffer) + 1], 0);

    // Without a dialog nothing changes; OK applies; Cancel keeps.
    b.console.mapper->Message(kMessageMenuCommand, 0);
    std::optional<KaraokeSettings> answer;
    KaraokeSettings shown;
    b.console.boardLinks.editKaraoke = [&](const KaraokeSettings& current) {
        shown = current;
        return answer;
    };
    // A hook that returns no value sees the current settings but changes nothing.
    b.console.mapper->Message(kMessageMenuCommand, 0);
    EXPECT_EQ(shown.packNames.size(), 3u);
    EXPECT_EQ(b.board().Settings().packSelection, 1u);
    answer = KaraokeSettings{{}, 0, false};
    // Only item 0 belongs to this board; other items are ignored even when the dialog would
    // answer.
    b.console.mapper->Message(kMessageMenuCommand, 1);  // not its item
    EXPECT_EQ(b.board().Settings().packSelection, 1u);
    b.console.mapper->Message(kMessageMenuCommand, 0);
    EXPECT_EQ(b.board().Settings().packSelection, 0u);
    EXPECT_FALSE(b.board().Settings().autoSing);
    b.console.WriteByte(0x8000, 0x02);
    // With no pack and bit 3 clear, the switchable window falls back to the 0xFFFF page.
    EXPECT_EQ(b.Prg(0), 0xFFFF);
}

TEST(KaraokeBoard, SnapshotRestoresBankLatchAndSettings) {
    KaraokeConsole b(24);
    // Bank 4 of pack 1, which starts at page 16, is pages 16 + 8 = 24 and 25.
    b.console.WriteByte(0x8000, 0x04);  // pack 1, bank 4: pages 24, 25
    KaraokeSettings settings = b.board().Settings();
    settings.autoSing = false;
    b.board().Apply(settings);
    auto state = SaveBoard(b);

    settings.autoSing = true;
    settings.packSelection = 0;
    b.board().Apply(settings);
    b.console.WriteByte(0x8000, 0x09);
    ClearWindows(b);
    ASSERT_TRUE(LoadBoard(b, state));
    // The $C000 pair reads 0 after loading, not 14 and 15, so the load sets only the switchable
    // pair.
    EXPECT_EQ(b.PrgWindows(), (std::array<int, 4>{24, 25, 0, 0}));
    EXPECT_EQ(b.board().Settings().packSelection, 1u);
    EXPECT_FALSE(b.board().Settings().autoSing);
}

TEST(PeripheralBoards, TinyProgramsRunOnEachBoard) {
    for (uint32_t mapper : {96u, 186u, 188u}) {
        BoardConsole b;
        ASSERT_TRUE(b.Load(InesLayout{.mapper = mapper, .prgUnits = 8, .chrUnits = 0})) << mapper;
        b.m().RunState = 1;
        for (int frame = 0; frame < 3; ++frame) b.console.cpu.Run(RunMode::RunToFrameEnd);
        // Three frames from a plain image must not pause the console, as the unknown $4203 write
        // does.
        EXPECT_EQ(b.m().RunState, 1u) << mapper;
    }
}

}  // namespace
}  // namespace korvanta
