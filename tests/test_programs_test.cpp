// Our own small test programs (asm/) run headless; each leaves what it saw
// in RAM or on the screen, and the test reads it back.
#include <gtest/gtest.h>

#include <string>

#include "core/console.h"
#include "media/loader.h"
#include "platform/headless/headless_host.h"
#include "test_support.h"

namespace korvanta::test {
namespace {

struct ProgramConsole {
    HeadlessHost host;
    Console console{host};

    explicit ProgramConsole(const std::string& name) {
        EXPECT_TRUE(OpenGame(console, BuildRom(name), LoadOptions{}));
        console.machine.RunState = 1;
    }
    void Frames(int count) {
        for (int i = 0; i < count && console.machine.RunState == 1; ++i) {
            console.ppu.BeginDrawnFrame();
            console.cpu.Run(RunMode::RunWhileRunning);
            console.ppu.EndDrawnFrame();
        }
    }
    uint8_t Ram(uint16_t address) const { return console.machine.ram[address]; }
};

// The vertical-blank flag is seen once per frame: the read after the one that
// found it, and a read early in the next frame, see it clear, so a wait loop
// counts one frame per frame.
TEST(TestPrograms, VerticalBlankIsSeenOncePerFrame) {
    ProgramConsole p("vblank_flag.nes");
    p.Frames(3);
    EXPECT_EQ(p.Ram(0x10) & 0x80, 0x80);
    EXPECT_EQ(p.Ram(0x11) & 0x80, 0) << "second read in vertical blank";
    EXPECT_EQ(p.Ram(0x12) & 0x80, 0) << "read early in the frame";
    uint8_t before = p.Ram(0x13);
    p.Frames(60);
    EXPECT_EQ(p.Ram(0x13) - before, 60);
    EXPECT_EQ(p.console.machine.RunState, 1);
}

}  // namespace
}  // namespace korvanta::test
