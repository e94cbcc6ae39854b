// The emulated results of whole runs stay as they were: for our programs and
// the shared ones, the runner's per-frame picture hashes, a RAM dump, the
// sound file and the recorded movie of a 2000-frame run with pad input, and
// the hashes of a replay of that movie with two frames in three skipped, are
// compared with the digests in tests/identity/digests.txt. Speed work must
// leave every one of them unchanged.
//
// When a change is meant to alter emulated results, regenerate the file and
// commit it with the change:
//   KORVANTA_UPDATE_DIGESTS=1 build/korvanta_tests --gtest_filter='FrameIdentity.*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "media/checksum.h"
#include "save_fixture.h"

namespace korvanta::test {
namespace {

const std::string kIdentityDir = std::string(KORVANTA_TESTS_DIR) + "/identity";

struct IdentityProgram {
    std::string name;
    std::string path;
    std::string pads;  // in tests/identity
};

// The list in tests/identity/programs.txt, which the browser build's check
// reads too.
std::vector<IdentityProgram> IdentityPrograms() {
    std::vector<IdentityProgram> programs;
    std::ifstream in(kIdentityDir + "/programs.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, where, path, pads;
        fields >> name >> where >> path >> pads;
        programs.push_back({name, where == "build" ? BuildRom(path) : SharedRom(path), pads});
    }
    return programs;
}

// "size/crc" of a file's bytes; "missing" when it could not be read.
std::string Digest(const std::string& path) {
    if (!std::filesystem::exists(path)) return "missing";
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    Checksum checksum;
    checksum.UpdateCrc(bytes.data(), bytes.size());
    char text[32];
    std::snprintf(text, sizeof text, "%zu/%08x", bytes.size(), checksum.crc);
    return text;
}

int Run(const std::string& arguments, const std::string& output) {
    std::string command = std::string("'") + KORVANTA_CLI + "' " + arguments + " > '" + output + "' 2>/dev/null";
    return std::system(command.c_str());
}

// One line of digests for a program: the recorded run's output (hashes and
// RAM dump), its sound and movie files, and the skipping replay's output.
std::string DigestsOf(const IdentityProgram& program) {
    ScratchDir dir;
    const std::string quoted = "'" + program.path + "'";
    const std::string movie = dir.File("run.kmv");
    Run("-f 2000 --hash-every --dump 0:800 --sav-dir '" + dir.File("sav") + "' --input '" + kIdentityDir + "/" +
            program.pads + "' --record '" + movie + "' --wav '" + dir.File("run.wav") + "' " + quoted,
        dir.File("run.txt"));
    Run("-f 2000 --skip 3 --hash-every --dump 0:800 --sav-dir '" + dir.File("sav2") + "' " + quoted + " '" + movie +
            "'",
        dir.File("skip.txt"));
    return program.name + " " + Digest(dir.File("run.txt")) + " " + Digest(dir.File("run.wav")) + " " +
           Digest(movie) + " " + Digest(dir.File("skip.txt"));
}

std::map<std::string, std::string> ReadDigests(const std::string& path) {
    std::map<std::string, std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines[line.substr(0, line.find(' '))] = line;
    return lines;
}

TEST(FrameIdentity, RunsMatchTheRecordedDigests) {
    if (!std::filesystem::exists(SharedRom(""))) GTEST_SKIP() << "../shared/roms is missing";
    const std::string digestsPath = kIdentityDir + "/digests.txt";
    if (std::getenv("KORVANTA_UPDATE_DIGESTS")) {
        std::ofstream out(digestsPath);
        out << "# program run-output sound movie skipping-replay (size/crc-32); see tests/frame_identity_test.cpp\n";
        for (const IdentityProgram& program : IdentityPrograms()) out << DigestsOf(program) << "\n";
        GTEST_SKIP() << "digests written to " << digestsPath;
    }
    std::map<std::string, std::string> expected = ReadDigests(digestsPath);
    ASSERT_FALSE(IdentityPrograms().empty());
    for (const IdentityProgram& program : IdentityPrograms()) {
        ASSERT_TRUE(expected.count(program.name)) << program.name << " has no digests";
        EXPECT_EQ(DigestsOf(program), expected[program.name]);
    }
}

}  // namespace
}  // namespace korvanta::test
