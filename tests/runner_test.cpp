// The programs as a user starts them from a shell: their answers on standard
// output and their exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "test_support.h"

namespace korvanta::test {
namespace {

struct CliRun {
    int status = -1;
    std::string out;
};

CliRun RunProgram(const std::string& program, const std::string& arguments) {
    CliRun run;
    std::string command = "'" + program + "' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

CliRun RunCli(const std::string& arguments) { return RunProgram(KORVANTA_CLI, arguments); }

// Pad 1 is connected in the default settings, also with no input script:
// after eight buttons the port reads 1.
TEST(Runner, PadOneIsConnectedWithoutAnInputScript) {
    CliRun run = RunCli("-f 2 --dump 0020:0A '" + BuildRom("pad_reads.nes") + "'");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0020: 00 00 00 00 00 00 00 00 01 01\n");
}

// --version answers with the name and version, as Linux programs do; the
// desktop program opens no window for it.
TEST(Runner, VersionOfBothPrograms) {
    struct Case {
        std::string program;
        const char* expected;
    } cases[] = {
        {KORVANTA_CLI, "korvanta-cli (Korvanta Ver5.1)\n"},
        {KORVANTA_SDL_PROGRAM, "korvanta (Korvanta Ver5.1)\n"},
    };
    for (const Case& c : cases) {
        if (c.program.empty()) continue;  // built without the desktop program
        CliRun run = RunProgram(c.program, "--version");
        EXPECT_EQ(run.status, 0) << c.program;
        EXPECT_EQ(run.out, c.expected);
    }
}

}  // namespace
}  // namespace korvanta::test
