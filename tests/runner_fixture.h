// Running korvanta-cli from a test: its exit status and what it printed,
// optionally on a "full disk" (a file-size limit of the shell that starts it;
// writes past the limit fail as they do on a full disk). Every run is cut
// off after a while, so a program that hangs fails its test instead of the
// whole run.
#pragma once
#include <cstdlib>
#include <string>

#include "save_fixture.h"

namespace korvanta::test {

struct RunnerRun {
    int status = -1;
    std::string output;  // standard output and error together
};

inline std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// `arguments` as the shell reads them (quote paths with Quoted). With
// `fileSizeBlocks` > 0 no file the program writes may grow beyond that many
// 512-byte blocks.
inline RunnerRun RunRunner(const ScratchDir& dir, const std::string& arguments, int fileSizeBlocks = 0) {
    const std::string out = dir.File("runner.out"), status = dir.File("runner.status");
    std::string limit = fileSizeBlocks > 0 ? "trap '' XFSZ; ulimit -f " + std::to_string(fileSizeBlocks) + "; " : "";
    std::string script = limit + "timeout 60 " + Quoted(KORVANTA_CLI) + " " + arguments + " > " + Quoted(out) +
                         " 2>&1; echo $? > " + Quoted(status);
    // The script's own quotes are closed and reopened around the inner ones.
    std::string command = "sh -c '";
    for (char c : script) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += "'";
    std::system(command.c_str());
    RunnerRun run;
    auto text = ReadFileBytes(status);
    if (!text.empty()) run.status = std::atoi(std::string(text.begin(), text.end()).c_str());
    auto printed = ReadFileBytes(out);
    run.output.assign(printed.begin(), printed.end());
    return run;
}

}  // namespace korvanta::test
