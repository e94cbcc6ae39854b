// Rewind: the snapshot ring's coding and bounds, and the runner's --rewind,
// which must end every run as the same run without rewinds ends, movies
// included.
#include <gtest/gtest.h>

#include <random>

#include "app/shell.h"
#include "disk_fixture.h"
#include "video/frame_views.h"
#include "movie/rewind.h"
#include "runner_fixture.h"

namespace korvanta::test {
namespace {

TEST(RewindRing, DifferencesRebuildTheOlderState) {
    std::mt19937 random(7);
    auto bytes = [&](size_t n) {
        std::vector<uint8_t> b(n);
        for (auto& x : b) x = static_cast<uint8_t>(random());
        return b;
    };
    const std::vector<uint8_t> base = bytes(5000);
    std::vector<uint8_t> sparse = base, shorter(base.begin(), base.begin() + 4000), longer = base;
    for (size_t i = 0; i < sparse.size(); i += 97) sparse[i] ^= 0x5A;
    longer.resize(6000, 3);
    for (const auto& [older, newer] : std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>>{
             {base, base}, {base, sparse}, {sparse, base}, {base, shorter}, {shorter, base}, {base, longer},
             {longer, base}, {base, bytes(5000)}, {{}, base}, {base, {}}}) {
        auto delta = EncodeDifference(older, newer);
        EXPECT_EQ(ApplyDifference(delta, newer, static_cast<uint32_t>(older.size())), older);
    }
    EXPECT_LT(EncodeDifference(base, sparse).size(), 52u * 4) << "a few changed bytes cost a few bytes";
    EXPECT_LE(EncodeDifference(base, base).size(), 4u);
}

// A long run with a small bound: the ring keeps no more frames and bytes
// than it is given, and steps back no further than what it kept.
TEST(RewindRing, NeverExceedsItsBound) {
    ScratchDir dir;
    RunningGame run;
    ASSERT_TRUE(run.Open(SharedRom("programs/hello_mmc3.nes")));
    RewindRing ring(50, 1 << 20);
    size_t largest = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        run.Frame();
        ASSERT_TRUE(ring.Capture(run.console, nullptr));
        if (frame <= 1000) EXPECT_LE(ring.FramesKept(), 50u);
        largest = std::max(largest, ring.Bytes());
        if (frame == 1000) ring.SetLimits(3600, 40000);  // now the bytes bind
    }
    EXPECT_LE(ring.Bytes(), 40000u);
    EXPECT_LE(largest, 1u << 20);
    EXPECT_GT(ring.FramesKept(), 0u);
    const size_t kept = ring.FramesKept();
    EXPECT_EQ(ring.StepBack(run.console, LoadOptions{}, 100000), static_cast<int>(kept));
    EXPECT_EQ(ring.FramesKept(), 0u);
    EXPECT_EQ(ring.StepBack(run.console, LoadOptions{}, 1), 0);
}

// Runs with rewinds end as the same runs without them: the last frame, the
// RAM and the SAV file, for a battery game, an MMC3 program and a Disk
// System image.
TEST(RewindRunner, RunsEndAsWithoutRewinds) {
    ScratchDir dir;
    auto demo = ReadFileBytes(BuildRom("game.nes"));
    demo[6] |= 0x02;
    WriteBytes(dir.File("disksys.rom"), TestBios());
    const std::string ini = dir.Write("korvanta.ini", {'[', 'S', 'a', 'v', 'e', ']', '\n', 'S', 'A', 'V', 'T', 'e', 'r',
                                                       'm', 'i', 'n', 'a', 't', 'e', '=', '1', '\n'});
    const std::string pads = Quoted(std::string(KORVANTA_TESTS_DIR) + "/identity/pads.txt");
    struct Case {
        std::string game;
        std::string rewinds;
    };
    const Case cases[] = {
        {dir.Write("battery.nes", demo), "--rewind 300:100 --rewind 301:301 --rewind 550:7"},
        {SharedRom("programs/hello_mmc3.nes"), "--rewind 200:1 --rewind 450:449"},
        {dir.Write("disk.fds", MakeDiskImage(2)), "--rewind 120:60 --rewind 500:250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        auto run = [&](const std::string& extra, const std::string& savDir) {
            RunnerRun r = RunRunner(dir, "-f 600 --hash --dump 0:800 --ini " + Quoted(ini) + " --input " + pads + " --bios-dir " +
                                             Quoted(dir.path.string()) + " --sav-dir " + Quoted(dir.File(savDir)) +
                                             " " + extra + " " + Quoted(c.game));
            EXPECT_EQ(r.status, 0) << r.output;
            return r.output;
        };
        EXPECT_EQ(run(c.rewinds, "rewound"), run("", "plain"));
        EXPECT_EQ(ReadFileBytes(dir.File("rewound/battery.sav")), ReadFileBytes(dir.File("plain/battery.sav")));
    }
    EXPECT_EQ(ReadFileBytes(dir.File("plain/battery.sav")).size(), 8192u);
}

// A movie recorded with rewinds replays to what the player saw last, and
// counts one re-record per rewind.
TEST(RewindRunner, RecordedMoviesAreCutBack) {
    ScratchDir dir;
    const std::string game = dir.Copy(BuildRom("game.nes"), "game.nes");
    const std::string pads = Quoted(std::string(KORVANTA_TESTS_DIR) + "/identity/pads.txt");
    RunnerRun recorded = RunRunner(dir, "-f 600 --hash --input " + pads + " --record " + Quoted(dir.File("r.kmv")) +
                                            " --rewind 300:100 --rewind 500:50 --rewind 580:580 " + Quoted(game));
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    RunnerRun replayed = RunRunner(dir, "-f 600 --hash " + Quoted(game) + " " + Quoted(dir.File("r.kmv")));
    EXPECT_EQ(replayed.output, recorded.output);
    auto movie = ReadFileBytes(dir.File("r.kmv"));
    ASSERT_GT(movie.size(), 12u);
    EXPECT_EQ(movie[10] | movie[11] << 8, 3) << "re-records";
    // Replaying with rewinds goes back within the replay.
    RunnerRun rewoundReplay =
        RunRunner(dir, "-f 600 --hash --rewind 400:200 " + Quoted(game) + " " + Quoted(dir.File("r.kmv")));
    EXPECT_EQ(rewoundReplay.output, recorded.output);
    EXPECT_EQ(ReadFileBytes(dir.File("r.kmv")), movie) << "a replay leaves the movie as it was";
}

// The desktop programs' keys: held, the rewind key steps back a tick's
// frames per tick showing each frame it reaches, and the game goes on from
// there as it went before; with the game stopped each frame-advance press
// runs exactly one frame. A recording is cut back once per hold.
TEST(RewindShell, HoldingTheKeyGoesBackAndPlaysOnFromThere) {
    ScratchDir dir;
    dir.Write("korvanta.ini", {});
    const std::string game = dir.Copy(BuildRom("demo.nes"), "game.nes");
    HeadlessHost host;
    Shell shell(host, SettingsCandidates{dir.path / "korvanta.ini", {}, {}});
    shell.settings.speed.occupation = 3;  // three frames a tick
    shell.display.noMessage = true;       // the movie's messages stay off the pictures
    ASSERT_TRUE(shell.OpenGameFile(game));
    ASSERT_TRUE(shell.movie->StartRecording({dir.File("run.kmv"), "", true, true, false, false}));
    const int rewindKey = shell.settings.keys.rewindKey;
    ASSERT_EQ(rewindKey, 8);
    std::vector<uint64_t> seen;  // the picture after each tick
    for (int tick = 0; tick < 60; ++tick) {
        shell.Tick(1);
        seen.push_back(FrameBufferHash(shell.console.ppu));
    }
    EXPECT_EQ(shell.driver.stats.framesRun, 180u);
    shell.KeyDown(rewindKey);
    for (int tick = 1; tick <= 10; ++tick) {
        shell.Tick(1);
        EXPECT_EQ(FrameBufferHash(shell.console.ppu), seen[59 - tick]) << tick;
    }
    shell.KeyUp(rewindKey);
    EXPECT_EQ(shell.movie->header.rerecordCount, 1u);
    for (int tick = 50; tick < 60; ++tick) {
        shell.Tick(1);
        EXPECT_EQ(FrameBufferHash(shell.console.ppu), seen[tick]) << tick;
    }
    // Stopped: one frame per press, each the frame the game would run next.
    shell.console.machine.RunState = 0;
    const uint64_t framesBefore = shell.driver.stats.framesRun;
    std::vector<uint64_t> advanced;
    for (int press = 0; press < 3; ++press) {
        shell.KeyDown(220);
        shell.KeyUp(220);
        advanced.push_back(FrameBufferHash(shell.console.ppu));
    }
    EXPECT_EQ(shell.driver.stats.framesRun, framesBefore + 3);
    EXPECT_EQ(shell.console.machine.RunState, 0);
    shell.Tick(1);
    EXPECT_EQ(shell.driver.stats.framesRun, framesBefore + 3) << "still stopped";
    EXPECT_NE(advanced[0], advanced[2]);
    ASSERT_TRUE(shell.movie->Stop());

    // The movie replays what was last played: 190 frames after the cut.
    HeadlessHost replayHost;
    Shell replay(replayHost, SettingsCandidates{dir.path / "korvanta.ini", {}, {}});
    replay.settings.speed.occupation = 3;
    replay.display.noMessage = true;
    ASSERT_TRUE(replay.OpenGameFile(game));
    ASSERT_TRUE(replay.movie->StartReplay(dir.File("run.kmv")));
    for (int tick = 0; tick < 60; ++tick) replay.Tick(1);
    EXPECT_EQ(FrameBufferHash(replay.console.ppu), seen[59]);
    shell.Close();
}

// A slot loaded while the game is stopped is shown at once: the picture is
// the frame the game runs next, and running on draws that same frame.
TEST(RewindShell, SlotLoadedWhileStoppedIsShownAtOnce) {
    ScratchDir dir;
    dir.Write("korvanta.ini", {});
    const std::string game = dir.Copy(BuildRom("demo.nes"), "game.nes");
    HeadlessHost host;
    Shell shell(host, SettingsCandidates{dir.path / "korvanta.ini", {}, {}});
    shell.settings.speed.occupation = 1;
    shell.display.noMessage = true;
    ASSERT_TRUE(shell.OpenGameFile(game));
    for (int tick = 0; tick < 30; ++tick) shell.Tick(1);
    ASSERT_TRUE(shell.RunCommand(kCmdSave));
    shell.Tick(1);
    const uint64_t next = FrameBufferHash(shell.console.ppu);
    for (int tick = 0; tick < 40; ++tick) shell.Tick(1);
    ASSERT_NE(FrameBufferHash(shell.console.ppu), next);

    shell.console.machine.RunState = 0;
    const uint64_t framesRun = shell.driver.stats.framesRun;
    ASSERT_TRUE(shell.RunCommand(kCmdLoad));
    EXPECT_EQ(FrameBufferHash(shell.console.ppu), next);
    EXPECT_EQ(shell.console.machine.RunState, 0);
    EXPECT_EQ(shell.driver.stats.framesRun, framesRun);
    shell.console.machine.RunState = 1;
    shell.Tick(1);
    EXPECT_EQ(FrameBufferHash(shell.console.ppu), next) << "the loaded state was put back exactly";
    shell.Close();
}

}  // namespace
}  // namespace korvanta::test
