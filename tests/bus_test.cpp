// The Bus's read and write tables, the sprite DMA and the resets.
#include <functional>
#include <gtest/gtest.h>

#include "test_support.h"

namespace korvanta {
namespace {

using test::FlatConsole;
using test::ProgramAt8000;

// Its $4017 answer is the $4016 one shifted left, so the two ports' results can be told apart.
struct FakeDevice : InputDevice {
    uint8_t answer;
    int writes = 0;
    explicit FakeDevice(uint8_t a) : answer(a) {}
    uint8_t Read4016() override { return answer; }
    uint8_t Read4017() override { return static_cast<uint8_t>(answer << 1); }
    void Write4016(uint8_t) override { ++writes; }
};

// Counts what reaches the board.
struct RecordingBoard : Mapper {
    using Mapper::Mapper;
    int reads = 0, writes = 0;
    uint16_t lastAddress = 0;
    uint8_t lastValue = 0;
    uint8_t Read(uint16_t address) override {
        ++reads;
        lastAddress = address;
        // A fixed $5A tells a read that reached the board from one served by RAM.
        return 0x5A;
    }
    void Write(uint16_t address, uint8_t value) override {
        ++writes;
        lastAddress = address;
        lastValue = value;
    }
};

TEST(Bus, RamMirrorsAndWordReads) {
    FlatConsole f(ProgramAt8000({}));
    Console& c = f.console;
    // $0000-$1FFF mirror 2 KB of RAM every $800, so a write through any mirror reads back through
    // all four.
    for (uint16_t mirror : {0x0000, 0x0800, 0x1000, 0x1800}) {
        c.WriteByte(mirror, static_cast<uint8_t>(mirror >> 8));
        for (uint16_t other : {0x0000, 0x0800, 0x1000, 0x1800}) EXPECT_EQ(c.ReadByte(other), mirror >> 8);
    }
    f.m().ram[0x7FF] = 0x34;
    f.m().ram[0] = 0x12;
    // The high byte at $0800 is a mirror of RAM byte 0.
    EXPECT_EQ(c.ReadWord(0x07FF), 0x1234);
    // At $1FFF the high byte also comes from RAM byte 0.
    EXPECT_EQ(c.ReadWord(0x1FFF), 0x1234);

    // A word whose low byte ends a window takes its high byte from the next.
    std::vector<uint8_t> prg(0x8000, 0);
    prg[0x1FFF] = 0xCD;
    prg[0x2000] = 0xAB;
    FlatConsole g(prg);
    EXPECT_EQ(g.console.ReadWord(0x9FFF), 0xABCD);
}

TEST(Bus, PpuRegistersMirrorAndOnlyStatusAndDataRead) {
    FlatConsole f(ProgramAt8000({}));
    f.m().vblankFlag = 1;
    // Reading $2002 through a mirror returns the vblank bit and clears the flag.
    EXPECT_EQ(f.console.ReadByte(0x3FFA) & 0x80, 0x80);  // $3FFA mirrors $2002
    EXPECT_EQ(f.m().vblankFlag, 0u);
    // Write-only registers read as 0.
    for (uint16_t address : {0x2000, 0x2001, 0x2003, 0x2004, 0x2005, 0x2006, 0x3FF8, 0x4000, 0x4014})
        EXPECT_EQ(f.console.ReadByte(address), 0) << std::hex << address;
}

TEST(Bus, ControllerPortsOrTheDevicesInOrder) {
    FlatConsole f(ProgramAt8000({}));
    EXPECT_EQ(f.console.ReadByte(0x4016), 0);
    auto* first = new FakeDevice(1);
    f.console.devices.Add(std::unique_ptr<InputDevice>(first));
    f.console.devices.Add(std::make_unique<FakeDevice>(2));
    f.console.devices.Add(std::make_unique<FakeDevice>(0x40));
    // The answers are ORed: 1 | 2 | $40 = $43; on $4017 each is shifted, giving 2 | 4 | $80 = $86.
    EXPECT_EQ(f.console.ReadByte(0x4016), 0x43);
    EXPECT_EQ(f.console.ReadByte(0x4017), 0x86);
    f.console.WriteByte(0x4016, 1);
    f.console.WriteByte(0x4017, 0x40);  // the frame counter only
    // The $4016 write reached the devices, counted here on the first; the $4017 write only set the
    // frame mode.
    EXPECT_EQ(first->writes, 1);
    EXPECT_EQ(f.m().apuFrameMode, 0x40);
}

TEST(Bus, CartridgeRamFollowsSramEnabled) {
    FlatConsole f(ProgramAt8000({}));
    auto board = std::make_unique<RecordingBoard>(f.console, MapperConfig{});
    RecordingBoard* b = board.get();
    // The recording board replaces the mapper, so the calls that reach it can be counted.
    f.console.mapper = std::move(board);
    f.console.WriteByte(0x6000, 0x77);
    // With sramEnabled off, $6000-$7FFF go to the board: the read returns its $5A, and cartridge
    // RAM stays 0.
    EXPECT_EQ(f.console.ReadByte(0x6000), 0x5A);
    EXPECT_EQ(b->writes, 1);
    EXPECT_EQ(f.m().sram[0], 0);
    b->sramEnabled = 1;
    f.console.WriteByte(0x7FFF, 0x99);
    EXPECT_EQ(f.console.ReadByte(0x7FFF), 0x99);
    // Once enabled, $7FFF lands in the last byte of the 8 KB cartridge RAM, and the board sees no
    // further write.
    EXPECT_EQ(f.m().sram[0x1FFF], 0x99);
    EXPECT_EQ(b->writes, 1);
    // ROM writes go to the board, never to the pages.
    uint8_t before = f.console.ReadByte(0x8000);
    f.console.WriteByte(0x8000, static_cast<uint8_t>(~before));
    EXPECT_EQ(f.console.ReadByte(0x8000), before);
    EXPECT_EQ(b->lastAddress, 0x8000);
}

// Board 99 with DIP switches $A7, on a VS Unisystem or not.
RecordingBoard* InstallBoard99(FlatConsole& f, bool vsUnisystem) {
    MapperConfig config;
    // The VS flag together with mapper 99 decides how $4016 and $4017 behave below.
    config.vsUnisystem = vsUnisystem;
    auto board = std::make_unique<RecordingBoard>(f.console, config);
    RecordingBoard* b = board.get();
    b->mapperNumber = 99;
    b->vsDipSwitches = 0xA7;
    f.console.mapper = std::move(board);
    return b;
}

TEST(Bus, VsUnisystemBitsAndCharacterSwitch) {
    FlatConsole f(ProgramAt8000({}));
    RecordingBoard* b = InstallBoard99(f, true);
    // DIP bits 0-1 appear at bits 3-4 (3 becomes $18), and $4017 carries bits 2-7 ($A4).
    EXPECT_EQ(f.console.ReadByte(0x4016), (0xA7 & 3) << 3);
    EXPECT_EQ(f.console.ReadByte(0x4017), 0xA7 & 0xFC);
    f.console.WriteByte(0x4016, 0x04);
    EXPECT_EQ(b->lastAddress, 0x8000);
    // Bit 2 of the $4016 write reaches the board as a write of 1 to $8000.
    EXPECT_EQ(b->lastValue, 1);
}

// Running code reaches the pads and the strobe without the Bus's general
// path; a VS board must still see the strobe's bank switch.
TEST(Bus, RunningCodeReadsThePadsAndStrobesThem) {
    // The program starts at $8000, and JMP * targets $800F, its own address.
    const std::vector<uint8_t> code = {
        0xA9, 0x04,        // LDA #$04
        0x8D, 0x16, 0x40,  // STA $4016
        0xAD, 0x16, 0x40,  // LDA $4016
        0x85, 0x00,        // STA $00
        0xAD, 0x17, 0x40,  // LDA $4017
        0x85, 0x01,        // STA $01
        0x4C, 0x0F, 0x80,  // JMP *
    };
    for (bool vsBoard : {false, true}) {
        SCOPED_TRACE(vsBoard ? "VS board" : "plain board");
        FlatConsole f(ProgramAt8000(code));
        RecordingBoard* b = InstallBoard99(f, vsBoard);
        auto* pad = new FakeDevice(1);
        f.console.devices.Add(std::unique_ptr<InputDevice>(pad));
        f.console.devices.Add(std::make_unique<FakeDevice>(0x40));
        // The reset starts the CPU at the program once the devices are in place.
        f.console.SoftReset();
        f.console.cpu.Run(RunMode::RunToFrameEnd);
        EXPECT_EQ(pad->writes, 1);
        // A plain board sees no write, because the strobe reaches the board only on a VS board.
        EXPECT_EQ(b->writes, vsBoard ? 1 : 0);
        if (vsBoard) {
            EXPECT_EQ(b->lastValue, 1);
        }
        // The pads' 1 and $40 give $41, and $82 on $4017; a VS board adds its DIP bits as in
        // VsUnisystemBitsAndCharacterSwitch.
        EXPECT_EQ(f.m().ram[0], vsBoard ? 0x41 | (0xA7 & 3) << 3 : 0x41);
        EXPECT_EQ(f.m().ram[1], vsBoard ? 0x82 | (0xA7 & 0xFC) : 0x82);
    }
}

TEST(Bus, SpriteDmaChargesCyclesAndReadsItsSource) {
    // RAM page 2 and PRG at $8000 hold different bytes; $0A00 mirrors $0200.
    auto ramByte = [](int i) { return static_cast<uint8_t>(i * 7 + 3); };
    auto prgByte = [](int i) { return static_cast<uint8_t>(255 - i); };
    std::vector<uint8_t> prgPage(256);
    for (int i = 0; i < 256; ++i) prgPage[i] = prgByte(i);
    // From an aligned sprite address the page fills sprites from there on,
    // wrapping, and the address ends where it began.
    struct Case {
        uint8_t page, address;
    } cases[] = {{0x02, 0}, {0x0A, 0}, {0x80, 0}, {0x02, 8}, {0x80, 0xFC}};
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + ", address " + std::to_string(c.address));
        FlatConsole f(ProgramAt8000(prgPage));
        for (int i = 0; i < 256; ++i) f.m().ram[0x200 + i] = ramByte(i);
        f.console.WriteByte(0x2003, c.address);
        f.m().cycles = 100;
        f.console.WriteByte(0x4014, c.page);
        // The copy adds 512 cycles to the 100 set before.
        EXPECT_EQ(f.m().cycles, 612u);
        EXPECT_EQ(f.console.ppu.spriteAddress, c.address);
        for (int n = 0; n < 64; ++n) {
            // The copy starts at sprite address / 4 and wraps at 64, so sprite n holds entry (n -
            // address / 4) & 63.
            int entry = (n - c.address / 4) & 63;
            auto source = [&](int k) { return c.page == 0x80 ? prgByte(4 * entry + k) : ramByte(4 * entry + k); };
            const Sprite& s = f.console.ppu.sprites[n];
            ASSERT_EQ(s.posY, source(0)) << "sprite " << n;
            ASSERT_EQ(s.tile, source(1)) << "sprite " << n;
            // Byte 2 splits into the flip bits 6-7 and a palette base of four times bits 0-1.
            ASSERT_EQ(s.flip, source(2) >> 6) << "sprite " << n;
            ASSERT_EQ(s.paletteBase, (source(2) & 3) * 4) << "sprite " << n;
            ASSERT_EQ(s.posX, source(3)) << "sprite " << n;
        }
    }
}

TEST(Bus, SpriteDmaOfTheSamePageUndoesEveryOtherChange) {
    // A page copied again restores the sprites changed since by $2004, by a
    // loaded state and by a reset, though its own bytes have not changed.
    FlatConsole f(ProgramAt8000({}));
    for (int i = 0; i < 256; ++i) f.m().ram[0x200 + i] = static_cast<uint8_t>(i * 5 + 1);
    Ppu& ppu = f.console.ppu;
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"$2004", [&] {
             f.console.WriteByte(0x2003, 5 * 4);
             for (int k = 0; k < 4; ++k) f.console.WriteByte(0x2004, 0xEE);
             f.console.WriteByte(0x2003, 0);
         }},
        {"loaded state", [&] {
             ppu.sprites[9].posX = 0xEE;
             ppu.AfterStateLoad();
         }},
        {"reset", [&] { ppu.Reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copy, change, then copy the same page again.
        f.console.WriteByte(0x4014, 0x02);
        c.change();
        f.console.WriteByte(0x4014, 0x02);
        for (int n = 0; n < 64; ++n) {
            const Sprite& s = ppu.sprites[n];
            ASSERT_EQ(s.posY, f.m().ram[0x200 + 4 * n]) << "sprite " << n;
            ASSERT_EQ(s.tile, f.m().ram[0x201 + 4 * n]) << "sprite " << n;
            ASSERT_EQ(s.posX, f.m().ram[0x203 + 4 * n]) << "sprite " << n;
        }
    }
}

TEST(Bus, ResetsKeepWhatTheyShould) {
    FlatConsole f(ProgramAt8000({}));
    Machine& m = f.m();
    m.ram[5] = 1;
    m.sram[5] = 2;
    m.p = 0x04;
    m.nmiEnabled = 1;
    m.RunState = 1;
    // A soft reset clears P, sets S and the APU frame mode to $FF, starts at $8000, disables NMIs
    // and skips the first one, but keeps RAM and RunState.
    f.console.SoftReset();
    EXPECT_EQ(m.p, 0);
    EXPECT_EQ(m.s, 0xFF);
    EXPECT_EQ(m.pc, 0x8000);
    EXPECT_EQ(m.suppressFirstNmi, 1);
    EXPECT_EQ(m.nmiEnabled, 0);
    EXPECT_EQ(m.apuFrameMode, 0xFF);
    EXPECT_EQ(m.ram[5], 1);
    EXPECT_EQ(m.RunState, 1u);
    // A hard reset also clears RAM but keeps cartridge RAM, which only AllReset clears.
    f.console.HardReset();
    EXPECT_EQ(m.ram[5], 0);
    EXPECT_EQ(m.sram[5], 2);
    f.console.AllReset();
    EXPECT_EQ(m.sram[5], 0);
}

TEST(Bus, PowerOnResetKeepsTheGameOptions) {
    FlatConsole f(ProgramAt8000({}));
    Machine& m = f.m();
    m.allowUndocumentedOpcodes = 1;
    m.perDotBankSwitching = 1;
    m.sram[0] = 9;
    m.extDeviceSelection = 2;
    // A power-on reset clears cartridge RAM and the device choice, but keeps both per-game
    // options.
    f.console.PowerOnReset();
    EXPECT_EQ(m.sram[0], 0);
    EXPECT_EQ(m.extDeviceSelection, 0);
    EXPECT_EQ(m.allowUndocumentedOpcodes, 1);
    EXPECT_EQ(m.perDotBankSwitching, 1);
}

}  // namespace
}  // namespace korvanta
