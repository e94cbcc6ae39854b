// The libretro core in the real front end: Debian's RetroArch with null
// video, sound and input drivers. Its screenshot after --max-frames is the
// runner's frame, and its network commands (on 127.0.0.1) save, load and
// rewind the game: a program whose backdrop turns from blue to red after
// three seconds shows blue again after a rewind or a load.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "runner_fixture.h"

namespace korvanta::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kRetroArch = "/usr/bin/retroarch";

// A RetroArch set-up of its own: the core and its information file in the
// folders RetroArch takes them from, every other folder in the scratch one.
struct RetroArchSetup {
    ScratchDir& dir;
    int port = 55400 + static_cast<int>(getpid() % 500);

    explicit RetroArchSetup(ScratchDir& scratch, bool rewind = false) : dir(scratch) {
        for (const char* folder : {"cores", "info", "system", "saves", "states", "shots", "config"})
            fs::create_directories(dir.path / folder);
        fs::copy_file(KORVANTA_LIBRETRO_CORE, dir.path / "cores" / "korvanta_libretro.so");
        fs::copy_file(fs::path(KORVANTA_LIBRETRO_CORE).parent_path() / "korvanta_libretro.info",
                      dir.path / "info" / "korvanta_libretro.info");
        std::ofstream config(dir.File("retroarch.cfg"));
        config << "video_driver = \"null\"\naudio_driver = \"null\"\ninput_driver = \"null\"\n"
               << "joypad_driver = \"null\"\nmenu_driver = \"null\"\nmidi_driver = \"null\"\n"
               << "libretro_directory = \"" << dir.File("cores") << "\"\n"
               << "libretro_info_path = \"" << dir.File("info") << "\"\n"
               << "system_directory = \"" << dir.File("system") << "\"\n"
               << "savefile_directory = \"" << dir.File("saves") << "\"\n"
               << "savestate_directory = \"" << dir.File("states") << "\"\n"
               << "screenshot_directory = \"" << dir.File("shots") << "\"\n"
               << "rgui_config_directory = \"" << dir.File("config") << "\"\n"
               << "core_options_path = \"" << dir.File("config/options.cfg") << "\"\n"
               << "config_save_on_exit = \"false\"\nquit_press_twice = \"false\"\n"
               << "auto_screenshot_filename = \"false\"\nvideo_gpu_screenshot = \"false\"\n"
               << "savestate_auto_save = \"false\"\nsavestate_auto_load = \"false\"\n"
               << "vrr_runloop_enable = \"true\"\n"  // 60 frames a second without a display
               << "network_cmd_enable = \"true\"\nnetwork_cmd_port = \"" << port << "\"\n"
               << "rewind_enable = \"" << (rewind ? "true" : "false") << "\"\nrewind_granularity = \"1\"\n";
    }

    std::string Command(const std::string& game, const std::string& extra) const {
        return "HOME=" + Quoted(dir.path.string()) + " timeout 60 " + kRetroArch + " -c " +
               Quoted(dir.File("retroarch.cfg")) + " -L " + Quoted(dir.File("cores/korvanta_libretro.so")) + " -v " +
               Quoted(game) + " " + extra + " > " + Quoted(dir.File("retroarch.log")) + " 2>&1";
    }

    // One datagram to the front end's command port: sent from one socket
    // without starting a process, so a held command (REWIND) keeps up with
    // the frames even on a busy machine.
    void Send(const std::string& command) const {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(socket_, command.data(), command.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    ~RetroArchSetup() { close(socket_); }
    int socket_ = socket(AF_INET, SOCK_DGRAM, 0);
};

// The pixels of a PNG file as ImageMagick reads them (RGB, row by row).
std::vector<uint8_t> PngPixels(const std::string& png, const std::string& raw) {
    std::system(("convert " + Quoted(png) + " rgb:" + Quoted(raw)).c_str());
    return ReadFileBytes(raw);
}

// The colour at (10, 10) of the front end's screenshot, taken now.
std::string Backdrop(const RetroArchSetup& ra) {
    const std::string shot = ra.dir.File("shots/timed_backdrop.png");
    fs::remove(shot);
    ra.Send("SCREENSHOT");
    for (int i = 0; i < 50 && !fs::exists(shot); ++i) std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(50ms);
    auto pixels = PngPixels(shot, ra.dir.File("shot.rgb"));
    if (pixels.size() < 3 * (10 * 256 + 11)) return "none";
    const uint8_t* p = &pixels[3 * (10 * 256 + 10)];
    return p[2] > p[0] ? "blue" : "red";
}

class RetroArch : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "a core built with the address sanitizer loads only into a program built with it";
#endif
        if (std::string(KORVANTA_LIBRETRO_CORE).empty() || !fs::exists(kRetroArch)) GTEST_SKIP() << "no RetroArch";
    }
    ScratchDir dir;
};

TEST_F(RetroArch, ScreenshotAfterMaxFramesIsTheRunnersFrame) {
    RetroArchSetup ra(dir);
    for (const std::string& game : {BuildRom("demo.nes"), SharedRom("programs/hello_mmc3.nes")}) {
        SCOPED_TRACE(game);
        const std::string shot = dir.File("retroarch.png");
        fs::remove(shot);
        ASSERT_EQ(std::system(ra.Command(game, "--max-frames=120 --max-frames-ss --max-frames-ss-path=" + Quoted(shot)).c_str()), 0);
        ASSERT_TRUE(fs::exists(shot)) << ReadFileBytes(dir.File("retroarch.log")).size();
        RunnerRun run = RunRunner(dir, "-f 120 -o " + Quoted(dir.File("runner.png")) + " " + Quoted(game));
        ASSERT_EQ(run.status, 0) << run.output;
        auto theirs = PngPixels(shot, dir.File("a.rgb"));
        EXPECT_EQ(theirs.size(), 256u * 224 * 3);
        EXPECT_TRUE(theirs == PngPixels(dir.File("runner.png"), dir.File("b.rgb")));
    }
}

TEST_F(RetroArch, NetworkCommandsSaveLoadAndRewind) {
    RetroArchSetup ra(dir, true);
    const std::string game = dir.Copy(BuildRom("timed_backdrop.nes"), "timed_backdrop.nes");
    std::thread frontEnd([&] { std::system(ra.Command(game, "").c_str()); });
    std::this_thread::sleep_for(4500ms);
    EXPECT_EQ(Backdrop(ra), "red");
    // Rewinding is held while the command keeps coming, longer than the game
    // has run, so it goes back to the first frames however busy the
    // machine is.
    // The front end takes about one command a frame: sent faster, they
    // would queue up ahead of the ones that follow.
    for (auto end = std::chrono::steady_clock::now() + 6000ms; std::chrono::steady_clock::now() < end;) {
        ra.Send("REWIND");
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(Backdrop(ra), "blue") << "rewound to before the change";
    // A state saved now, loaded once the backdrop is red again.
    ra.Send("SAVE_STATE");
    const std::string state = dir.File("states/timed_backdrop.state");
    for (int i = 0; i < 100 && !fs::exists(state); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(fs::exists(state));
    std::this_thread::sleep_for(4500ms);
    EXPECT_EQ(Backdrop(ra), "red");
    ra.Send("LOAD_STATE");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Backdrop(ra), "blue") << "the state from before the change";
    ra.Send("QUIT");
    frontEnd.join();
    auto log = ReadFileBytes(dir.File("retroarch.log"));
    std::string text(log.begin(), log.end());
    EXPECT_NE(text.find("Loading state"), std::string::npos) << text;
}

}  // namespace
}  // namespace korvanta::test
