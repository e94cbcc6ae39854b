// Saving under contention and failure: two programs saving into one slot
// file, full disks, read-only files, paths that are no regular files, a
// movie named like its game. Nothing written may be lost or cut off, no
// earlier file destroyed, and every failure must be reported (with exit
// status 1 in the runner).
#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "media/atomic_file.h"
#include "media/save_file.h"
#include "runner_fixture.h"
#include "settings/settings.h"

namespace korvanta::test {
namespace {

using namespace std::chrono_literals;

std::string DemoGame(const ScratchDir& dir, bool battery = false) {
    auto bytes = ReadFileBytes(BuildRom("demo.nes"));
    if (battery) bytes[6] |= 0x02;
    return dir.Write("game.nes", bytes);
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

void MakeReadOnly(const std::string& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

std::string MakeFifo(const ScratchDir& dir, const std::string& name) {
    std::string path = dir.File(name);
    EXPECT_EQ(std::system(("mkfifo " + Quoted(path)).c_str()), 0);
    return path;
}

// Whether `work` returns within `limit`; one that blocks (a pipe opened for
// reading waits for a writer) is left behind and the test fails.
bool EndsWithin(std::function<void()> work, std::chrono::seconds limit) {
    auto done = std::make_shared<std::promise<void>>();
    auto ended = done->get_future();
    std::thread([work = std::move(work), done] {
        work();
        done->set_value();
    }).detach();
    return ended.wait_for(limit) == std::future_status::ready;
}

// Files of the folder other than the ones named (temporaries, locks).
std::vector<std::string> Leftovers(const ScratchDir& dir, std::initializer_list<std::string> expected) {
    std::vector<std::string> extra;
    for (const auto& entry : fs::directory_iterator(dir.path)) {
        std::string name = entry.path().filename().string();
        if (name != "runner.out" && name != "runner.status" &&
            std::find(expected.begin(), expected.end(), name) == expected.end())
            extra.push_back(name);
    }
    return extra;
}

// ------------------------------------------------------------ the writer

TEST(AtomicWrite, ReadOnlyAndNonFileTargetsAreKept) {
    ScratchDir dir;
    auto write = [](Stream& out) { return out.Write("new", 3) == 3; };
    std::string locked = dir.Write("locked.sav", {1, 2, 3});
    MakeReadOnly(locked);
    // Refused by the attribute, so even a program run as root keeps the file.
    EXPECT_EQ(WriteFileAtomically(locked, write), AtomicResult::CannotCreate);
    EXPECT_EQ(ReadFileBytes(locked), (std::vector<uint8_t>{1, 2, 3}));
    fs::create_directory(dir.File("folder.bmp"));
    EXPECT_EQ(WriteFileAtomically(dir.File("folder.bmp"), write), AtomicResult::CannotCreate);
    EXPECT_TRUE(fs::is_directory(dir.File("folder.bmp")));
    EXPECT_EQ(WriteFileAtomically("/dev/null", write), AtomicResult::CannotCreate);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // A link: the file it names is replaced and the link stays a link.
    std::string real = dir.Write("real.kr1", {9});
    fs::create_symlink(real, dir.File("link.kr1"));
    EXPECT_EQ(WriteFileAtomically(dir.File("link.kr1"), write), AtomicResult::Written);
    EXPECT_TRUE(fs::is_symlink(dir.File("link.kr1")));
    EXPECT_EQ(ReadFileBytes(real), Bytes("new"));
    EXPECT_EQ(Leftovers(dir, {"locked.sav", "folder.bmp", "real.kr1", "link.kr1"}), std::vector<std::string>{});
}

// The temporary is created, never opened when a name exists: a link left
// under the first name (pointing anywhere) is passed over, not written through.
TEST(AtomicWrite, TemporaryIsCreatedExclusively) {
    ScratchDir dir;
    const std::string kor = dir.Write("game.kor", {1});
    fs::create_symlink(dir.File("elsewhere"), dir.File("game.kor.1"));
    std::string used;
    auto result = WriteFileAtomically(kor, [&](Stream& out) {
        used = fs::exists(dir.File("game.kor.2")) ? "game.kor.2" : "?";
        return out.Write("new", 3) == 3;
    });
    EXPECT_EQ(result, AtomicResult::Written);
    EXPECT_EQ(used, "game.kor.2");
    EXPECT_FALSE(fs::exists(dir.File("elsewhere")));
    EXPECT_EQ(ReadFileBytes(kor), Bytes("new"));
}

TEST(AtomicWrite, LockIsWaitedForThenReportedOrTakenOverWhenStale) {
    ScratchDir dir;
    const std::string krt = dir.File("game.krt");
    {
        FileLock first(krt);
        ASSERT_TRUE(first.Held());
        FileLock second(krt, 50);
        EXPECT_FALSE(second.Held());
        EXPECT_TRUE(second.Busy());
    }
    EXPECT_FALSE(fs::exists(krt + ".lock"));
    // A lock left behind by a program that ended long ago.
    dir.Write("game.krt.lock", {});
    fs::last_write_time(krt + ".lock", fs::file_time_type::clock::now() - 2min);
    FileLock taken(krt, 50);
    EXPECT_TRUE(taken.Held());
    // No folder to put it in: no contention, the save fails on its own.
    FileLock nowhere(dir.File("missing/game.krt"), 50);
    EXPECT_FALSE(nowhere.Held());
    EXPECT_FALSE(nowhere.Busy());
}

TEST(AtomicWrite, SaveIntoALockedSlotFileIsReportedAndChangesNothing) {
    ScratchDir dir;
    RunningGame run;
    ASSERT_TRUE(run.Open(DemoGame(dir)));
    const std::string krt = dir.File("game.krt");
    ASSERT_TRUE(SaveFile(run.console, krt, 1, kSaveKrt, false, nullptr));
    auto before = ReadFileBytes(krt);
    FileLock other(krt);
    EXPECT_FALSE(SaveFile(run.console, krt, 2, kSaveKrt, false, nullptr));
    ASSERT_EQ(run.host.messages.size(), 1u);
    EXPECT_EQ(run.host.messages[0].text, "Can't create temporary file");
    EXPECT_EQ(ReadFileBytes(krt), before);
    // One file per slot takes no lock: one left beside it changes nothing.
    FileLock beside(dir.File("game.kr2"));
    EXPECT_TRUE(SaveFile(run.console, dir.File("game.kr2"), 2, kSaveKrt, true, nullptr));
}

// Two programs save their own slot into one collected file at the same
// moment, round after round: each slot must hold what was saved in it last
// (no save may bring back the other slot's previous block), and nothing may
// be left beside the file.
TEST(AtomicWrite, TwoSavesIntoOneSlotFileAtOnceKeepBothSlots) {
    ScratchDir dir;
    const std::string game = DemoGame(dir);
    const std::string krt = dir.File("game.krt");
    LoadOptions options;
    options.companions.krtSeparate = false;
    constexpr int kRounds = 40;
    std::barrier sync(2);
    auto saver = [&](int slot, std::vector<std::string>& faults) {
        RunningGame run;
        if (!run.Open(game)) faults.push_back("open");
        for (int round = 1; round <= kRounds; ++round) {
            run.console.machine.ram[0x700] = static_cast<uint8_t>(round);
            sync.arrive_and_wait();
            if (!SaveFile(run.console, krt, slot, kSaveKrt, false, nullptr)) faults.push_back("save failed");
            sync.arrive_and_wait();
            if (!OpenGameSlot(run.console, slot, options)) faults.push_back("slot missing");
            else if (run.console.machine.ram[0x700] != round) faults.push_back("slot from an earlier round");
            sync.arrive_and_wait();
        }
    };
    std::vector<std::string> faults1, faults2;
    std::thread other([&] { saver(2, faults2); });
    saver(1, faults1);
    other.join();
    EXPECT_EQ(faults1, std::vector<std::string>{});
    EXPECT_EQ(faults2, std::vector<std::string>{});
    EXPECT_EQ(Blocks(krt).size(), 2u);
    EXPECT_EQ(Leftovers(dir, {"game.nes", "game.krt"}), std::vector<std::string>{});
}

// Temporaries left by programs killed while saving are removed by the next
// save under that name once nobody has written them for a minute, so they
// can never use up the numbers; a fresh one (a save under way) is kept.
TEST(AtomicWrite, LeftoverTemporariesAreRemovedByTheNextSave) {
    ScratchDir dir;
    RunningGame run;
    ASSERT_TRUE(run.Open(DemoGame(dir)));
    const std::string krt = dir.File("game.krt");
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    for (int n = 1; n <= 999; ++n) {
        dir.Write("game.krt." + std::to_string(n), {1, 2, 3});
        fs::last_write_time(dir.File("game.krt." + std::to_string(n)), old);
    }
    const std::string fresh = dir.Write("game.krt.1000", {4});  // not a temporary name
    dir.Write("game.krt.x", {5});
    EXPECT_TRUE(SaveFile(run.console, krt, 1, kSaveKrt, false, nullptr)) << run.host.messages.size();
    EXPECT_EQ(Leftovers(dir, {"game.nes", "game.krt", "game.krt.1000", "game.krt.x"}), std::vector<std::string>{});

    // One written a moment ago belongs to a save under way elsewhere.
    dir.Write("game.krt.1", {6});
    EXPECT_TRUE(SaveFile(run.console, krt, 2, kSaveKrt, false, nullptr));
    EXPECT_EQ(ReadFileBytes(dir.File("game.krt.1")), std::vector<uint8_t>{6});
    EXPECT_EQ(Blocks(krt).size(), 2u);
    EXPECT_TRUE(run.host.messages.empty());
}

// ------------------------------------------------------- regular files only

TEST(RegularFiles, OnlyRegularFilesAreOpened) {
    ScratchDir dir;
    const std::string fifo = MakeFifo(dir, "pipe");
    EXPECT_TRUE(FileStream(dir.Write("plain", {1}), "rb").IsOpen());
    for (const std::string& path : {dir.path.string(), std::string("/dev/zero"), fifo}) {
        auto opened = std::make_shared<bool>(true);
        EXPECT_TRUE(EndsWithin([path, opened] { *opened = FileStream(path, "rb").IsOpen(); }, 10s)) << path;
        EXPECT_FALSE(*opened) << path;
    }
    // The settings file of the desktop program.
    auto unreadable = std::make_shared<bool>(false);
    EXPECT_TRUE(EndsWithin([fifo, unreadable] { *unreadable = ProfileFile(fifo).Unreadable(); }, 10s));
    EXPECT_TRUE(*unreadable);
}

// Each run ends at once with its message: nothing is read from a folder, a
// pipe or a device, and Create-NES prints no figures for such a dump.
TEST(RegularFiles, RunnerRefusesFoldersPipesAndDevices) {
    ScratchDir dir;
    const std::string game = Quoted(DemoGame(dir));
    const std::string fifo = MakeFifo(dir, "pipe");
    const std::string folder = dir.path.string();
    dir.Write("dump.prg", std::vector<uint8_t>(32768));
    struct Case {
        std::string arguments;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {"--input " + Quoted(folder) + " " + game, 1, "cannot read " + folder},
        {"--input " + Quoted(fifo) + " " + game, 1, "cannot read " + fifo},
        {Quoted(fifo), 1, "Couldn't open file.(" + fifo + ")"},
        {Quoted(folder), 1, "Couldn't open file.(" + folder + ")"},
        {"--replay " + Quoted(fifo) + " " + game, 1, "cannot replay"},
        {"--create-nes " + Quoted(dir.File("out.nes")) + " --prg /dev/zero --mapper 0", 1,
         "Couldn't open file.(/dev/zero)"},
        {"--create-nes " + Quoted(dir.File("out.nes")) + " --prg " + Quoted(dir.File("dump.prg")) + " --chr " +
             Quoted(fifo) + " --mapper 0",
         1, "Couldn't open file.(" + fifo + ")"},
    };
    for (const Case& c : cases) {
        RunnerRun run = RunRunner(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.arguments << "\n" << run.output;
        EXPECT_EQ(run.output.find("PRG "), std::string::npos) << c.arguments;
    }
    EXPECT_FALSE(fs::exists(dir.File("out.nes")));
}

// ---------------------------------------------------------- failed saves

// Every failed save ends the run with status 1 and says what failed; the
// file it would have replaced is as it was.
TEST(RunnerSaves, FailuresAreReportedWithStatusOne) {
    struct Case {
        std::string name;
        std::string options;  // {ini} and {dir} are filled in
        std::string ini;
        std::string readOnly;  // a file made read-only before the run
        int fileSizeBlocks;
        std::string said;
    };
    const Case cases[] = {
        {"sav-dir is a file", "--save-at 1:1 --sav-dir {dir}/game.nes", "", "", 0, "cannot save slot 1"},
        {"read-only slot", "--save-at 1:1", "", "game.kr1", 0, "Couldn't open file.({dir}/game.kr1)"},
        {"read-only SAV", "--save-at 1:1", "", "game.sav", 0, "Couldn't open file.({dir}/game.sav)"},
        {"read-only SAV at exit", "--ini {ini}", "[Save]\r\nSAVTerminate=1\r\n", "game.sav", 0,
         "Couldn't open file.({dir}/game.sav)"},
        {"full disk", "--save-at 1:1", "", "", 8, "Save failure"},
        {"missing ini", "--ini {dir}/none.ini", "", "", 0, "Couldn't open file.({dir}/none.ini)"},
        {"folder ini", "--ini {dir}", "", "", 0, "Couldn't open file.({dir})"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string game = DemoGame(dir, true);
        auto fill = [&](std::string text) {
            for (auto [key, value] : {std::pair<std::string, std::string>{"{ini}", dir.File("k.ini")}, {"{dir}", dir.path.string()}})
                for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
            return text;
        };
        if (!c.ini.empty()) dir.Write("k.ini", Bytes(c.ini));
        if (!c.readOnly.empty()) MakeReadOnly(dir.Write(c.readOnly, {7, 7, 7}));
        RunnerRun run = RunRunner(dir, "-f 2 " + fill(c.options) + " " + Quoted(game), c.fileSizeBlocks);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(fill(c.said)), std::string::npos) << c.name << "\n" << run.output;
        if (!c.readOnly.empty()) {
            EXPECT_EQ(ReadFileBytes(dir.File(c.readOnly)), (std::vector<uint8_t>{7, 7, 7})) << c.name;
        }
        EXPECT_FALSE(fs::exists(dir.File("game.kr1.1"))) << c.name;
        EXPECT_FALSE(fs::exists(dir.File("game.sav.1"))) << c.name;
    }
}

// Screenshots and sound files on a full disk: the message says what failed,
// no part of a file is left, and an earlier file of that name stays.
TEST(RunnerSaves, OutputsOnAFullDiskAreReportedAndLeaveNoPart) {
    ScratchDir dir;
    const std::string game = Quoted(DemoGame(dir));
    for (const std::string name : {"shot.bmp", "shot.png", "sound.wav"}) {
        std::string option = name == "sound.wav" ? "-w " : "-o ";
        RunnerRun run = RunRunner(dir, "-f 60 " + option + Quoted(dir.File(name)) + " " + game, 8);
        EXPECT_EQ(run.status, 1) << name << "\n" << run.output;
        EXPECT_NE(run.output.find("Save failure"), std::string::npos) << name << "\n" << run.output;
        EXPECT_NE(run.output.find("cannot write " + dir.File(name)), std::string::npos) << name << "\n" << run.output;
        EXPECT_FALSE(fs::exists(dir.File(name))) << name;
    }
    dir.Write("shot.bmp", {1, 2});
    EXPECT_EQ(RunRunner(dir, "-f 1 -o " + Quoted(dir.File("shot.bmp")) + " " + game, 8).status, 1);
    EXPECT_EQ(ReadFileBytes(dir.File("shot.bmp")), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(Leftovers(dir, {"game.nes", "shot.bmp"}), std::vector<std::string>{});
}

// ----------------------------------------------------------------- movies

TEST(RunnerMovies, RecordingOnAFullDiskKeepsTheEarlierMovie) {
    ScratchDir dir;
    const std::string game = Quoted(DemoGame(dir));
    const std::string kmv = dir.File("run.kmv");
    ASSERT_EQ(RunRunner(dir, "-f 100 --record " + Quoted(kmv) + " " + game).status, 0);
    const auto earlier = ReadFileBytes(kmv);
    ASSERT_EQ(earlier.size(), 144u + 2 * 100);
    for (const std::string from : {"", "--record-from-state "}) {
        RunnerRun run = RunRunner(dir, "-f 3000 --record " + Quoted(kmv) + " " + from + game, 8);
        EXPECT_EQ(run.status, 1) << from << "\n" << run.output;
        EXPECT_NE(run.output.find("Save failure"), std::string::npos) << from << "\n" << run.output;
        EXPECT_EQ(ReadFileBytes(kmv), earlier) << from;
    }
    // With no earlier movie, none is left at all.
    const std::string fresh = dir.File("fresh.kmv");
    EXPECT_EQ(RunRunner(dir, "-f 10 --record " + Quoted(fresh) + " --record-from-state " + game, 8).status, 1);
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(Leftovers(dir, {"game.nes", "run.kmv"}), std::vector<std::string>{});
}

// A movie path that is the game itself, under its own name, a link or a
// second name of the same file, is refused before anything is written.
TEST(RunnerMovies, MovieNamedLikeTheGameIsRefused) {
    ScratchDir dir;
    const std::string game = DemoGame(dir);
    const auto original = ReadFileBytes(game);
    fs::create_symlink(game, dir.File("link.kmv"));
    fs::create_hard_link(game, dir.File("hard.kmv"));
    for (const std::string& movie : {game, dir.File("link.kmv"), dir.File("hard.kmv")}) {
        RunnerRun run = RunRunner(dir, "-f 10 --record " + Quoted(movie) + " " + Quoted(game));
        EXPECT_EQ(run.status, 1) << movie << "\n" << run.output;
        EXPECT_NE(run.output.find("cannot record"), std::string::npos) << movie << "\n" << run.output;
        EXPECT_EQ(ReadFileBytes(game), original) << movie;
    }
}

}  // namespace
}  // namespace korvanta::test
