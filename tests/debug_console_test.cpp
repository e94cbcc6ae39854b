// The debug console's commands and texts, run on a small program, and the
// runner's --debug prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "debug/debug_console.h"
#include "platform/headless/cli_options.h"
#include "ui/menu.h"
#include "save_fixture.h"
#include "test_support.h"

namespace korvanta::test {
namespace {

// LDA #$05; LDX #$10; NOP; JMP $8000 (or another program), with the
// registers in a known state.
struct DebugFixture {
    FlatConsole flat;
    DebugConsole debug{flat.console};

    explicit DebugFixture(const std::vector<uint8_t>& prg = ProgramAt8000({0xA9, 0x05, 0xA2, 0x10, 0xEA, 0x4C, 0x00,
                                                                           0x80}))
        : flat(prg) {
        Machine& m = flat.m();
        m.pc = 0x8000;
        m.s = 0xFD;
        m.p = 0xE7;  // N V (the unused bit) I Z C
        m.a = 1, m.x = 2, m.y = 3;
        m.RunState = 1;
        for (int i = 0; i < 0x40; ++i) m.ram[i] = static_cast<uint8_t>(i);
        flat.console.ppu.SetMirroring(1);
        debug.Open();
    }
    // What one command printed after its echo, without the prompt.
    std::string Answer(const std::string& line) {
        size_t before = debug.Output().size();
        debug.Enter(line);
        std::string printed = debug.Output().substr(before);
        std::string echo = line.substr(0, DebugConsole::kMaxInput) + "\r\n";
        EXPECT_EQ(printed.substr(0, echo.size()), echo);
        printed.erase(0, echo.size());
        if (debug.IsOpen()) {
            EXPECT_EQ(printed.back(), '>');
            printed.pop_back();
        }
        return printed;
    }
};

const std::string kRegistersAt8000 = "PC:8000 SP:FD FR:NV---IZC\r\nA:01 X:02 Y:03 DATA:8000  A905 OP:LDA\t#05\r\n";
const std::string kHelp =
    "  Commands\r\n"
    "exit                exit debug process\r\n"
    "help or ?           command help\r\n"
    "vtd [page]          VRAM dump\r\n"
    "vpd [page]          VRAM page dump (Extend Mapper only #5,#9,#10...)\r\n"
    "mirror              Show Mirroring\r\n"
    "r                   Show Register\r\n"
    "s [address]         Step run instruction\r\n"
    "go [address]        run instruction\r\n"
    "stop                Stop running\r\n"
    "d [address]         dump memory\r\n"
    "l [address]         disasemble memory \r\n";

TEST(DebugConsole, OpenPausesAndPrintsBanner) {
    DebugFixture f;
    EXPECT_TRUE(f.debug.IsOpen());
    EXPECT_EQ(f.flat.m().RunState, 0u);
    EXPECT_EQ(f.debug.Output(), "Korvanta Debug Console Version 0.00 Beta\r\n\r\n>");
    EXPECT_EQ(f.debug.dumpAddress, 0x8000);
    EXPECT_EQ(f.debug.listAddress, 0x8000);
    // Opening it again only pauses and moves the addresses.
    f.flat.m().RunState = 1;
    f.flat.m().pc = 0x8002;
    f.debug.Open();
    EXPECT_EQ(f.flat.m().RunState, 0u);
    EXPECT_EQ(f.debug.listAddress, 0x8002);
    EXPECT_EQ(f.debug.Output(), "Korvanta Debug Console Version 0.00 Beta\r\n\r\n>");
}

// Each command on a fresh console: what it prints, where pc is and whether
// the game runs afterwards.
TEST(DebugConsole, CommandTable) {
    struct Case {
        std::string input;
        std::string answer;
        uint16_t pc;
        uint32_t runState;
    };
    const std::vector<Case> cases = {
        {"r", kRegistersAt8000, 0x8000, 0},
        {"rx", kRegistersAt8000, 0x8000, 0},
        {"R", kRegistersAt8000, 0x8000, 0},
        {"stop", kRegistersAt8000, 0x8000, 0},
        {"help", kHelp, 0x8000, 0},
        {"?", kHelp, 0x8000, 0},
        {"", "Systax Error.\r\n", 0x8000, 0},
        {"x", "Systax Error.\r\n", 0x8000, 0},
        {" r", "Systax Error.\r\n", 0x8000, 0},
        {"s", "PC:8002 SP:FD FR:-V---I-C\r\nA:05 X:02 Y:03 DATA:8002  A210 OP:LDX\t#10\r\n", 0x8002, 0},
        {"S 8005", "PC:8000 SP:FD FR:NV---IZC\r\nA:01 X:02 Y:03 DATA:8000  A905 OP:LDA\t#05\r\n", 0x8000, 0},
        {"s 0", "PC:8002 SP:FD FR:-V---I-C\r\nA:05 X:02 Y:03 DATA:8002  A210 OP:LDX\t#10\r\n", 0x8002, 0},
        {"go", "", 0x8000, 1},
        {"go 8004", "", 0x8004, 1},
        {"go 0", "", 0x8000, 1},
        {"exit", "bye.\r\n", 0x8000, 1},
        {"d 0 10", "8000:A9 05 A2 10 EA 4C 00 80 EA EA EA EA EA EA EA EA \r\n", 0x8000, 0},
        {"d 10 13", "0010:10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F \r\n0020:20 21 22 \r\n", 0x8000, 0},
        {"d 8003 3", "8003:10 EA 4C \r\n", 0x8000, 0},
        {"d 8000 0", "", 0x8000, 0},
        {"vpd", "Mapper#0 is not supported this operation.\r\n", 0x8000, 0},
        {"vtd 16", "Page out of range (0-15).\r\n", 0x8000, 0},
        {"vtd -1", "Page out of range (0-15).\r\n", 0x8000, 0},
        {"mirror", "2000:0\r\n2400:1\r\n2800:0\r\n2C00:1\r\n", 0x8000, 0},
    };
    for (const Case& c : cases) {
        DebugFixture f;
        EXPECT_EQ(f.Answer(c.input), c.answer) << "input: '" << c.input << "'";
        EXPECT_EQ(f.flat.m().pc, c.pc) << c.input;
        EXPECT_EQ(f.flat.m().RunState, c.runState) << c.input;
        EXPECT_EQ(f.debug.IsOpen(), c.input != "exit") << c.input;
    }
}

// "l" lists ten instructions and the next "l" continues after them; "d"
// continues the same way.
TEST(DebugConsole, ListingAndDumpContinue) {
    DebugFixture f;
    EXPECT_EQ(f.Answer("l 8000"),
              "8000  A905     LDA\t#05\r\n"
              "8002  A210     LDX\t#10\r\n"
              "8004  EA       NOP\r\n"
              "8005  4C0080   JMP\t8000\r\n"
              "8008  EA       NOP\r\n"
              "8009  EA       NOP\r\n"
              "800A  EA       NOP\r\n"
              "800B  EA       NOP\r\n"
              "800C  EA       NOP\r\n"
              "800D  EA       NOP\r\n");
    EXPECT_EQ(f.Answer("l").substr(0, 6), "800E  ");
    EXPECT_EQ(f.debug.listAddress, 0x8018);
    f.Answer("d 30 8");
    EXPECT_EQ(f.Answer("d 0 4"), "0038:38 39 3A 3B \r\n");

    // A window that draws the text itself expands the tabs to 8-column stops.
    DebugConsoleDialog window(f.debug);
    EXPECT_NE(window.PlainOutput().find("\n8000  A905     LDA      #05\n8002  A210     LDX      #10\n"), std::string::npos)
        << window.PlainOutput();
}

// Branches show their targets, forwards and back, across a page end and
// around the top of memory; the unofficial opcodes list as SKB (one operand
// byte), SKW (two) and "(Unknown)" (none).
TEST(DebugConsole, ListingShowsBranchTargetsAndUnofficialOpcodes) {
    std::vector<uint8_t> prg = ProgramAt8000({0x80, 0x12, 0x0C, 0x34, 0x12, 0x02, 0xD0, 0xF8});
    auto at = [&](uint16_t address, std::initializer_list<uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), prg.begin() + (address - 0x8000));
    };
    at(0xC000, {0xD0, 0xFE, 0xD0, 0x7F});
    at(0xC0FE, {0xD0, 0x10, 0xF0, 0x80});
    at(0xFFFA, {0xD0, 0x10});
    DebugFixture f(prg);
    auto lists = [&](const std::string& command, const std::string& lines) {
        EXPECT_EQ(f.Answer(command).substr(0, lines.size()), lines) << command;
    };
    lists("l 8000",
          "8000  8012     SKB\t#12\r\n"
          "8002  0C3412   SKW\t#1234\r\n"
          "8005  02       (Unknown)\r\n"
          "8006  D0F8     BNE\t8000\r\n");
    lists("l C000", "C000  D0FE     BNE\tC000\r\nC002  D07F     BNE\tC083\r\n");
    lists("l C0FE", "C0FE  D010     BNE\tC110\r\nC100  F080     BEQ\tC082\r\n");
    lists("l FFFA", "FFFA  D010     BNE\t000C\r\n");
}

// The page views: name tables, attribute caches and character windows by
// page number, extension windows only on boards that draw with them.
TEST(DebugConsole, MemoryWindows) {
    DebugFixture f;
    Ppu& ppu = f.flat.console.ppu;
    ppu.nameTableRam[0x405] = 0xAB;  // page 1, shown at $2400 and $2C00
    std::string page = f.Answer("vtd 1");
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 64);
    EXPECT_EQ(page.substr(0, 56), "0400:00 00 00 00 00 AB 00 00 00 00 00 00 00 00 00 00\r\n04");
    EXPECT_EQ(page.substr(page.size() - 54), "07F0:00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\r\n");
    // The board maps no character memory: the window reads as zeroes.
    EXPECT_EQ(f.Answer("vtd 15").substr(0, 10), "3C00:00 00");

    Mapper& board = *f.flat.console.mapper;
    board.mapperNumber = 5;
    board.renderMode = 1;
    ppu.extensionRam[0x7FF] = 0x5C;  // page 1's last byte
    EXPECT_EQ(f.Answer("vpd 1").substr(64 * 54 - 4), "5C\r\n");
    EXPECT_EQ(f.Answer("vpd 4"), "Page out of range (0-3).\r\n");

    // A name table in other memory is named by that memory.
    ppu.nameTable[2] = &ppu.extensionRam[0x400];
    EXPECT_EQ(f.Answer("mirror"), "2000:0\r\n2400:1\r\n2800:Ext-02000400\r\n2C00:1\r\n");
    ppu.SetMirroring(3);
    EXPECT_EQ(f.Answer("mirror"), "2000:0\r\n2400:1\r\n2800:Ext-0\r\n2C00:Ext-1\r\n");
}

// Faults the console guards against: an input longer than the input box
// holds, output that would grow without end, a huge dump count, and
// commands with no game to read or run.
TEST(DebugConsole, LimitsAndNoGame) {
    DebugFixture f;
    // Echoed as its first 511 characters and run as "r".
    EXPECT_EQ(f.Answer("r" + std::string(600, 'x')), kRegistersAt8000);

    std::string printed;
    f.debug.onPrint = [&](std::string_view text) { printed.append(text); };
    f.debug.Enter("d 1 FFFFFFFFFF");
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1 + 0x10000 / 16);
    EXPECT_EQ(f.debug.dumpAddress, 1);  // the whole address space, once round
    EXPECT_LE(f.debug.Output().size(), DebugConsole::kTrimAbove + 80);

    DebugConsole fresh(f.flat.console);
    fresh.Print(std::string(2000, 'x'));
    fresh.Print(std::string(26000, 'a'));
    fresh.Print("b");  // 28000 before: kept whole
    fresh.Print("c");  // 28001 before: the oldest 2000 go
    EXPECT_EQ(fresh.Output(), std::string(26000, 'a') + "bc");
    fresh.Printf("%s|", std::string(700, 'y').c_str());  // longer than any fixed line
    EXPECT_TRUE(fresh.Output().ends_with("bc" + std::string(700, 'y') + "|"));

    HeadlessHost host;
    Console empty(host);
    DebugConsole debug(empty);
    debug.Enter("r");  // closed: nothing happens
    EXPECT_EQ(debug.Output(), "");
    debug.Open();
    for (const char* command : {"r", "stop", "s", "go", "d", "l", "vpd"}) {
        size_t before = debug.Output().size();
        debug.Enter(command);
        EXPECT_EQ(debug.Output().substr(before), std::string(command) + "\r\nNo game is loaded.\r\n>");
    }
    debug.Enter("exit");
    EXPECT_EQ(empty.machine.RunState, 0u);
}

// The shell's Debug command pauses the frames and shows the window; a line
// run from it is cleared from the input, "s" runs one instruction at once,
// "go" lets the ticks run frames again with the window still shown, "exit"
// closes it.
TEST(DebugConsole, ShellWindowPausesStepsAndResumes) {
    ScratchDir dir;
    std::string game = dir.Copy(BuildRom("demo.nes"), "game.nes");
    dir.Write("korvanta.ini", {});
    HeadlessHost host;
    Shell shell(host, SettingsCandidates{dir.path / "korvanta.ini", {}, {}});
    DebugConsoleDialog& window = shell.debugDialog;
    EXPECT_FALSE(shell.RunCommand(kCmdDebug));  // grayed without a game
    EXPECT_FALSE(shell.OpenDebugConsole());
    EXPECT_FALSE(window.Shown());
    ASSERT_TRUE(shell.OpenGameFile(game));
    shell.Tick(1);
    uint32_t frames = shell.driver.stats.framesRun;
    ASSERT_GT(frames, 0u);

    ASSERT_TRUE(shell.RunCommand(kCmdDebug));
    EXPECT_TRUE(window.Shown());
    EXPECT_TRUE(window.TakeOutputChanged());  // the banner
    EXPECT_FALSE(window.TakeOutputChanged());
    shell.Tick(1);
    EXPECT_EQ(shell.driver.stats.framesRun, frames);
    uint16_t pc = shell.console.machine.pc;
    window.input = "s";
    window.Run();
    EXPECT_EQ(window.input, "");
    EXPECT_NE(shell.console.machine.pc, pc);
    EXPECT_TRUE(window.TakeOutputChanged());
    EXPECT_NE(window.Output().find(">s\r\nPC:"), std::string::npos);
    shell.Tick(1);
    EXPECT_EQ(shell.driver.stats.framesRun, frames);

    window.input = "go";
    window.Run();
    shell.Tick(1);
    EXPECT_GT(shell.driver.stats.framesRun, frames);
    EXPECT_TRUE(window.Shown());
    shell.DebugConsolePrint("MMC5 VideoMode:02\r\n");  // a board's line
    EXPECT_TRUE(window.TakeOutputChanged());
    window.input = "exit";
    window.Run();
    EXPECT_FALSE(window.Shown());
    EXPECT_EQ(shell.console.machine.RunState, 1u);
    EXPECT_TRUE(window.Output().ends_with(">MMC5 VideoMode:02\r\nexit\r\nbye.\r\n")) << window.Output();
    // A view that draws the text itself gets LF line ends and tab stops.
    EXPECT_TRUE(window.PlainOutput().ends_with(">MMC5 VideoMode:02\nexit\nbye.\n"));
    EXPECT_EQ(window.PlainOutput().find('\r'), std::string::npos);

}

// A mapper-254 program that writes $12 to $8000 once, then loops; the
// board logs the write as a debug line.
std::vector<uint8_t> LoggingGame() {
    std::vector<uint8_t> image(16 + 0x8000 + 0x2000, 0xEA);
    const uint8_t header[16] = {'N', 'E', 'S', 0x1A, 2, 1, 0xE0, 0xF0};
    std::copy(std::begin(header), std::end(header), image.begin());
    const uint8_t code[] = {0xA9, 0x12, 0x8D, 0x00, 0x80, 0x4C, 0x05, 0x80};
    std::copy(std::begin(code), std::end(code), image.begin() + 16);
    uint8_t* vectors = &image[16 + 0x7FFA];
    const uint8_t vectorBytes[6] = {0x05, 0x80, 0x00, 0x80, 0x05, 0x80};
    std::copy(std::begin(vectorBytes), std::end(vectorBytes), vectors);
    return image;
}

// The runner's --debug: boards' lines during the frames, then the console
// reading its commands from standard input, with LF line ends; "go" runs a
// frame before the next command, "exit" ends the session.
TEST(DebugConsole, RunnerPrompt) {
    std::string error;
    auto options = ParseCliOptions({"--debug", "g.nes"}, error);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->debug);
    EXPECT_FALSE(ParseCliOptions({"--debug", "--trace", "5", "g.nes"}, error));

    ScratchDir dir;
    std::string game = dir.Write("log.nes", LoggingGame());
    std::string command = "printf 'r\\nl 8000\\ns\\nd 0 8\\ngo\\nstop\\nexit\\nr\\n' | '" + std::string(KORVANTA_CLI) +
                          "' -f 2 --hash-every --debug '" + game + "' > '" + dir.File("out.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto bytes = ReadFileBytes(dir.File("out.txt"));
    std::string out(bytes.begin(), bytes.end());
    EXPECT_EQ(out.find('\r'), std::string::npos);
    EXPECT_EQ(out.rfind("8000 12 write(", 0), 0u) << out;
    // A hash for each of the two frames and for the one after "go" (that
    // one follows the prompt).
    std::istringstream lines(out);
    int hashes = 0;
    for (std::string line; std::getline(lines, line);)
        hashes += line.size() >= 16 && line.find_first_not_of("0123456789abcdef", line.size() - 16) == std::string::npos;
    EXPECT_EQ(hashes, 3) << out;
    auto has = [&](const std::string& text) {
        EXPECT_NE(out.find(text), std::string::npos) << text << "\nin:\n" << out;
    };
    has("\nKorvanta Debug Console Version 0.00 Beta\n\n>r\nPC:8005 ");
    has(" DATA:8005  4C0580 OP:JMP\t8005\n>l 8000\n8000  A912     LDA\t#12\n8002  8D0080   STA\t8000\n"
        "8005  4C0580   JMP\t8005\n");
    has(">s\nPC:8005 ");
    has(">d 0 8\n8005:4C 05 80 EA EA EA EA EA \n>go\n>");
    has("\nstop\nPC:8005 ");
    has(">exit\nbye.\n\n");
    EXPECT_EQ(out.find(">r", out.find("bye.")), std::string::npos);
}

// A session that shows an error on every frame or command keeps only the
// newest messages, so a long run does not grow without end.
TEST(DebugConsole, RunnerKeepsABoundedListOfMessages) {
    HeadlessHost host;
    for (int i = 0; i < 200000; ++i) host.ShowMessage("Unknown opcode " + std::to_string(i), MessageKind::Error);
    EXPECT_LE(host.messages.size(), HeadlessHost::kKeptMessages);
    EXPECT_GE(host.messages.size(), HeadlessHost::kKeptMessages / 2);
    EXPECT_EQ(host.messages.back().text, "Unknown opcode 199999");
    EXPECT_EQ(host.messages[host.messages.size() - 2].text, "Unknown opcode 199998");
}

}  // namespace
}  // namespace korvanta::test
