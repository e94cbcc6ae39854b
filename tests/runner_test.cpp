// The command-line runner as a user starts it: its answers on standard
// output and its exit status.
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

CliRun RunCli(const std::string& arguments) {
    CliRun run;
    std::string command = std::string("'") + KORVANTA_CLI + "' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Pad 1 is connected in the default settings, also with no input script:
// after eight buttons the port reads 1.
TEST(Runner, PadOneIsConnectedWithoutAnInputScript) {
    CliRun run = RunCli("-f 2 --dump 0020:0A '" + BuildRom("pad_reads.nes") + "'");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0020: 00 00 00 00 00 00 00 00 01 01\n");
}

}  // namespace
}  // namespace korvanta::test
