// The Linux desktop program shows the bundled demo in a real window: run it
// under a virtual display for some frames and read the window's pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "png_reader.h"
#include "test_support.h"

namespace korvanta {
namespace {

// Runs the desktop program under the test's virtual display with a settings
// file of its own; skips without a display or without the program.
class DesktopProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(KORVANTA_SDL_PROGRAM).empty()) GTEST_SKIP() << "built without the desktop program";
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
        folder = ::testing::TempDir() + "korvanta-desktop-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
    }
    void WriteIni(const std::string& text) {
        std::ofstream out(folder + "/korvanta.ini");
        out << text;
    }
    // Runs a bash script with `program` (the desktop program, as the process
    // itself, so `program ... &` leaves its pid in $!) and
    // `window NAME` (waits for a window of that exact title and prints its id).
    int Script(const std::string& body) const {
        std::string path = folder + "/script.sh";
        std::ofstream out(path);
        out << "program() { SDL_AUDIODRIVER=dummy exec '" << KORVANTA_SDL_PROGRAM << "' --ini '" << folder
            << "/korvanta.ini' \"$@\"; }\n"
            << "window() { for i in $(seq 300); do id=$(xwininfo -root -tree | grep -F \"\\\"$1\\\"\" | head -n 1 | "
               "awk '{print $1}'); [ -n \"$id\" ] && { echo $id; return 0; }; sleep 0.1; done; return 1; }\n"
            << body << "\n";
        out.close();
        return std::system(("bash '" + path + "'").c_str());
    }
    static bool Shot(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels) {
        return test::ReadOwnPng(test::ReadFileBytes(path), width, height, pixels);
    }
    std::string folder;
};

TEST_F(DesktopProgram, ShowsTheDemoInAWindow) {
    std::string shot = folder + "/window.png";
    ASSERT_EQ(Script("program --scale 2 --quit-after-frames 90 --window-shot '" + shot + "'"), 0);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Shot(shot, width, height, pixels));
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 448);
    // The demo's picture: many colours, and its deep-blue sky behind the title.
    std::set<uint32_t> colours(pixels.begin(), pixels.end());
    EXPECT_GE(colours.size(), 8u);
    uint32_t sky = pixels[60 * width + 400];
    EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF) << std::hex << sky;
}

TEST_F(DesktopProgram, WindowShowsTheHeadlessPictureOfTheSameFrame) {
    std::string shot = folder + "/window.png";
    ASSERT_EQ(Script("program --scale 1 --quit-after-frames 120 --window-shot '" + shot + "'"), 0);
    int width = 0, height = 0;
    std::vector<uint32_t> window;
    ASSERT_TRUE(Shot(shot, width, height, window));
    ASSERT_EQ(width, 256);
    // Frames may be skipped near the end: one of the last few is the one shown.
    bool matched = false;
    for (int frames = 120; frames >= 100 && !matched; --frames) {
        std::string headless = folder + "/headless.png";
        std::string command = std::string("'") + KORVANTA_CLI + "' -f " + std::to_string(frames) + " -o '" + headless +
                              "' '" + test::BuildRom("demo.nes") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        int w = 0, h = 0;
        std::vector<uint32_t> picture;
        ASSERT_TRUE(Shot(headless, w, h, picture));
        matched = picture == window;
    }
    EXPECT_TRUE(matched) << "the window matches none of the headless frames 100-120";
}

TEST_F(DesktopProgram, KeysReachThePad) {
    WriteIni("[Speed]\nFullSpeed=0\nExecSpeed=100\nOccupation=3\n");
    std::string shot = folder + "/pad.png";
    // The key is held for a second, then the program is told to quit and
    // takes its window shot.
    ASSERT_EQ(Script("program --scale 1 --window-shot '" + shot + "' '" + test::BuildRom("pad_echo.nes") +
                     "' & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                     "xdotool windowfocus --sync $id; xdotool keydown x; sleep 1; kill -TERM $pid\n"
                     "wait $pid; status=$?; xdotool keyup x; exit $status"),
              0);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Shot(shot, width, height, pixels));
    uint32_t backdrop = pixels[100 * width + 100];
    // Colour $16 (red) while A is held; $12 (blue) would mean the key was lost.
    EXPECT_GT((backdrop >> 16) & 0xFF, backdrop & 0xFF) << std::hex << backdrop;
}

// The rewind key held in the window takes the game back: a program whose
// backdrop turns from blue to red after three seconds shows blue again
// after the key was held for three seconds, and the game goes on from
// there. Stopped (Shift), the frame-advance key runs the game on a frame per
// press: two hundred presses carry it past the change.
TEST_F(DesktopProgram, RewindAndFrameAdvanceKeys) {
    WriteIni("[Speed]\nFullSpeed=0\nExecSpeed=100\nOccupation=3\n");
    const std::string game = test::BuildRom("timed_backdrop.nes");
    auto backdrop = [&](const std::string& shot) {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        if (!Shot(shot, width, height, pixels) || pixels.size() < 100u * 256 + 101) return std::string("none");
        uint32_t colour = pixels[100 * width + 100];
        return (colour & 0xFF) > ((colour >> 16) & 0xFF) ? std::string("blue") : std::string("red");
    };
    const std::string rewound = folder + "/rewound.png";
    ASSERT_EQ(Script("program --scale 1 --window-shot '" + rewound + "' '" + game + "' & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                     "xdotool windowfocus --sync $id; sleep 4.5\n"
                     "xdotool keydown BackSpace; sleep 3; xdotool keyup BackSpace; sleep 0.2; kill -TERM $pid\n"
                     "wait $pid"),
              0);
    EXPECT_EQ(backdrop(rewound), "blue") << "rewound to before the change";

    const std::string advanced = folder + "/advanced.png";
    ASSERT_EQ(Script("program --scale 1 --window-shot '" + advanced + "' '" + game + "' & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                     "xdotool windowfocus --sync $id; sleep 0.5; xdotool key shift; sleep 3.5\n"
                     "xdotool key --delay 15 --repeat 200 backslash; sleep 0.3; kill -TERM $pid\n"
                     "wait $pid"),
              0);
    EXPECT_EQ(backdrop(advanced), "red") << "stopped near frame 30, then 200 frames advanced";
}

// A key pressed and released between two frames (a quick tap) still reaches
// the pad: the program turns green once it has seen any button.
TEST_F(DesktopProgram, QuickKeyTapReachesThePad) {
    WriteIni("[Speed]\nFullSpeed=0\nExecSpeed=100\nOccupation=3\n");
    std::string shot = folder + "/tap.png";
    ASSERT_EQ(Script("program --scale 1 --window-shot '" + shot + "' '" + test::BuildRom("tap_latch.nes") +
                     "' & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                     "sleep 1; xdotool windowfocus --sync $id; xdotool key --delay 0 x; sleep 1; kill -TERM $pid\n"
                     "wait $pid"),
              0);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Shot(shot, width, height, pixels));
    uint32_t backdrop = pixels[100 * width + 100];
    // Colour $1A (green) once the tap was seen; $12 (blue) would mean it was lost.
    EXPECT_GT((backdrop >> 8) & 0xFF, backdrop & 0xFF) << std::hex << backdrop;
}

// With no settings file yet, games run at their own speed, about 60 frames a
// second of wall time, and the file written at exit keeps it.
TEST_F(DesktopProgram, FirstStartRunsGamesInRealTime) {
    // Two runs from a first start; their difference leaves out the start-up.
    auto wallTime = [&](int frames) {
        std::filesystem::remove(folder + "/korvanta.ini");
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Script("program --scale 1 --quit-after-frames " + std::to_string(frames)), 0);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double shortRun = wallTime(60);
    double longRun = wallTime(240);
    // About 60; the margin below allows for a busy machine. At full speed,
    // the stored defaults' meaning, it is several hundred.
    double rate = 180 / (longRun - shortRun);
    EXPECT_GT(rate, 40.0) << shortRun << " s, " << longRun << " s";
    EXPECT_LT(rate, 70.0) << shortRun << " s, " << longRun << " s";
    auto written = test::ReadFileBytes(folder + "/korvanta.ini");
    std::string text(written.begin(), written.end());
    EXPECT_NE(text.find("FullSpeed=0"), std::string::npos) << text;
}

// "Language" 0 (a first start) takes the system locale's language, and the
// file written at exit keeps it.
TEST_F(DesktopProgram, FirstStartTakesTheLocalesLanguage) {
    for (const auto& [locale, language] : {std::pair{"ja_JP.UTF-8", "1041"}, std::pair{"zh_TW.UTF-8", "1028"},
                                           std::pair{"de_DE.UTF-8", "1033"}}) {
        std::filesystem::remove(folder + "/korvanta.ini");
        EXPECT_EQ(Script(std::string("unset LC_ALL LC_MESSAGES; export LANG=") + locale +
                         "\nprogram --scale 1 --quit-after-frames 10"),
                  0);
        auto written = test::ReadFileBytes(folder + "/korvanta.ini");
        std::string text(written.begin(), written.end());
        EXPECT_NE(text.find(std::string("Language=") + language + "\r\n"), std::string::npos) << locale << "\n" << text;
    }
}

// `cmake --install` puts both programs, the demo, a desktop entry, its icon
// and the game types where a desktop finds them; the installed program runs
// the demo with no game named and keeps its settings in the user's folder.
TEST_F(DesktopProgram, InstalledProgramRunsTheDemoAndOpensGames) {
    const std::string prefix = folder + "/prefix";
    ASSERT_EQ(std::system(("'" KORVANTA_CMAKE "' --install '" KORVANTA_BUILD_DIR "' --prefix '" + prefix +
                           "' >/dev/null")
                              .c_str()),
              0);
    for (const char* file : {"bin/korvanta", "bin/korvanta-cli", "share/korvanta/demo.nes",
                             "share/applications/korvanta.desktop", "share/icons/hicolor/scalable/apps/korvanta.svg",
                             "share/mime/packages/korvanta.xml"})
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/" + file)) << file;
    if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
        EXPECT_EQ(std::system(("desktop-file-validate '" + prefix + "/share/applications/korvanta.desktop'").c_str()), 0);
    }
    if (std::system("command -v update-mime-database >/dev/null") == 0) {
        auto globs = test::ReadFileBytes(prefix + "/share/mime/globs2");
        std::string text(globs.begin(), globs.end());
        for (const char* glob : {"application/x-korvanta-game:*.kor", "application/x-nes-rom:*.nes",
                                 "application/x-fds-disk:*.fds"})
            EXPECT_NE(text.find(glob), std::string::npos) << glob << "\n" << text;
    }

    const std::string shot = folder + "/window.png";
    ASSERT_EQ(std::system(("cd '" + folder + "' && HOME='" + folder + "/home' XDG_CONFIG_HOME= SDL_AUDIODRIVER=dummy '" +
                           prefix + "/bin/korvanta' --scale 1 --quit-after-frames 90 --window-shot '" + shot + "'")
                              .c_str()),
              0);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Shot(shot, width, height, pixels));
    std::set<uint32_t> colours(pixels.begin(), pixels.end());
    EXPECT_GE(colours.size(), 8u) << "the demo's picture";
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/home/.config/korvanta/korvanta.ini"));
    EXPECT_FALSE(std::filesystem::exists(prefix + "/bin/korvanta.ini"));
}

// At x1 a dialog does not fit: the window grows while it is open and gets
// its size back. Escape cancels it; Enter presses OK, which first asks
// about a key used twice (the save key is pad 1's A here).
TEST_F(DesktopProgram, DialogsFitTheWindowAndAnswerEnterAndEscape) {
    WriteIni("[Language]\nLanguage=1033\n[Key]\nsave=88\n");
    const std::string sizes = folder + "/sizes.txt";
    ASSERT_EQ(Script("width() { xwininfo -id $1 | awk '/Width:/ {print $2}'; }\n"
                     "program --scale 1 '" + test::BuildRom("pad_wait.nes") + "' & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                     "sleep 1; xdotool windowfocus --sync $id; width $id > '" + sizes + "'\n"
                     "xdotool key alt+s; sleep 0.3; xdotool type k; sleep 1; width $id >> '" + sizes + "'\n"
                     "xdotool key Escape; sleep 1; width $id >> '" + sizes + "'\n"
                     "xwininfo -root -tree | grep -qF '\"Korvanta\"' && echo asked-on-escape >> '" + sizes + "'\n"
                     "xdotool key alt+s; sleep 0.3; xdotool type k; sleep 1; xdotool key Return\n"
                     "box=$(window 'Korvanta') || { kill -9 $pid; exit 4; }\n"
                     "xdotool windowfocus --sync $box; xdotool key Return; sleep 1; width $id >> '" + sizes + "'\n"
                     "kill -TERM $pid; wait $pid"),
              0);
    std::ifstream in(sizes);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << "a question on Escape, or no width";
    const int start = std::stoi(lines[0]);
    EXPECT_EQ(start, 256);
    EXPECT_GE(std::stoi(lines[1]), 500) << "the key dialog's tabs need the width";
    EXPECT_EQ(std::stoi(lines[2]), start);
    EXPECT_EQ(std::stoi(lines[3]), start);
}

// The window's size mode and place are kept at close and taken at the
// next start ("WinDrawSize", "WindowPlacement"); a first start is x2.
TEST_F(DesktopProgram, WindowSizeAndPlaceAreKept) {
    WriteIni("[Language]\nLanguage=1033\n");
    const std::string seen = folder + "/seen.txt";
    const std::string game = test::BuildRom("pad_wait.nes");
    auto run = [&](const std::string& actions) {
        return Script("program '" + game + "' & pid=$!\n"
                      "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                      "sleep 1; xwininfo -id $id | awk '/Absolute upper-left X|Width:/ {print $NF}' >> '" + seen + "'\n"
                      "xdotool windowfocus --sync $id\n" + actions + "\nsleep 0.5; kill -TERM $pid; wait $pid");
    };
    ASSERT_EQ(run("xdotool windowmove $id 100 150; xdotool key ctrl+1"), 0);
    auto settings = [&] {
        auto bytes = test::ReadFileBytes(folder + "/korvanta.ini");
        std::string text(bytes.begin(), bytes.end());
        std::erase(text, '\r');
        return text;
    };
    std::string text = settings();
    EXPECT_NE(text.find("WinDrawSize=0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WindowPlacement=2C000000"), std::string::npos) << text;
    ASSERT_EQ(run("xdotool key ctrl+3"), 0);
    text = settings();
    EXPECT_NE(text.find("WinDrawSize=3\nWinDrawSizeX=768\nWinDrawSizeY=672\n"), std::string::npos) << text;

    std::ifstream in(seen);
    std::vector<int> values;
    for (int value; in >> value;) values.push_back(value);
    // x, width of each start: the first start's x2, then the size and
    // place the first run left.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[1], 512);
    EXPECT_EQ(values[2], 100);
    EXPECT_EQ(values[3], 256);
}

// Under a window manager (openbox, as real desktops have one): Alt+Enter
// fills the screen with the picture at its full-screen size (x1), Ctrl+2
// makes it x2 there without leaving full screen, Alt+Enter gives back the
// window at the size it had, and toggles again.
TEST_F(DesktopProgram, FullScreenUnderAWindowManager) {
    if (std::system("command -v openbox >/dev/null") != 0) GTEST_SKIP() << "openbox is not installed";
    WriteIni("[Language]\nLanguage=1033\n");
    const std::string seen = folder + "/seen.txt";
    // The picture's width on the screen's middle row, and the window's width.
    const std::string look = "sleep 1.5; import -window root -crop 1024x1+0+384 -depth 8 rgb:row.rgb; "
                             "echo $(od -An -v -tu1 -w3 row.rgb | awk '$1+$2+$3 > 0' | wc -l) "
                             "$(xwininfo -id $id | awk '/Width:/ {print $2}') >> '" + seen + "'";
    ASSERT_EQ(Script("cd '" + folder + "'; openbox >/dev/null 2>&1 & wm=$!; sleep 1\n"
                     "program '" + test::BuildRom("demo.nes") + "' & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid $wm; exit 3; }\n"
                     "sleep 1; xdotool windowactivate --sync $id\n" + look + "\n"
                     "xdotool key alt+Return\n" + look + "\n"
                     "xdotool key ctrl+2\n" + look + "\n"
                     "xdotool key alt+Return\n" + look + "\n"
                     "xdotool key alt+Return\n" + look + "\n"
                     "kill -TERM $pid; wait $pid; kill $wm"),
              0);
    std::ifstream in(seen);
    std::vector<std::pair<int, int>> rows;
    for (int picture, window; in >> picture >> window;) rows.emplace_back(picture, window);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].second, 512);
    EXPECT_EQ(rows[1].second, 1024) << "full screen";
    EXPECT_NEAR(rows[1].first, 256, 16) << "the picture at x1 in the middle, not a black screen";
    EXPECT_EQ(rows[2].second, 1024) << "a size command keeps full screen";
    EXPECT_NEAR(rows[2].first, 512, 16);
    EXPECT_EQ(rows[3].second, 512) << "the window comes back at its size";
    EXPECT_EQ(rows[4].second, 1024) << "Alt+Enter still toggles";
}

// Edit > Debug puts the console beside the picture (the window grows by
// it), not over it; "exit" closes it and the window gets its width back.
TEST_F(DesktopProgram, DebugConsoleSitsBesideThePicture) {
    WriteIni("[Language]\nLanguage=1033\n");
    const std::string seen = folder + "/seen.txt";
    const std::string width = "xwininfo -id $id | awk '/Width:/ {print $2}' >> '" + seen + "'";
    ASSERT_EQ(Script("program --scale 2 '" + test::BuildRom("demo.nes") + "' & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                     "sleep 1; xdotool windowfocus --sync $id; " + width + "\n"
                     "xdotool key alt+e; sleep 0.3; xdotool type d; sleep 1; " + width + "\n"
                     "import -window $id -crop 512x448+0+19 -depth 8 'rgb:" + folder + "/picture.rgb'\n"
                     "xdotool type exit; xdotool key Return; sleep 1; " + width + "\n"
                     "kill -TERM $pid; wait $pid"),
              0);
    std::ifstream in(seen);
    std::vector<int> widths;
    for (int value; in >> value;) widths.push_back(value);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_EQ(widths[0], 512);
    EXPECT_EQ(widths[1], 512 + 480);
    EXPECT_EQ(widths[2], 512);
    // The demo's deep-blue sky is still there, right of its title (most of
    // a row of it: the demo's balls and stars move over it).
    const auto picture = test::ReadFileBytes(folder + "/picture.rgb");
    ASSERT_EQ(picture.size(), 512u * 448 * 3);
    int blue = 0;
    for (int x = 300; x <= 500; x += 10) {
        const size_t sky = (60 * 512 + x) * 3;
        if (picture[sky + 2] > picture[sky]) ++blue;
    }
    EXPECT_GE(blue, 15) << "of 21 points of the sky";
}

// A recent file named in other scripts is drawn in the English menu: its
// row differs from the same row with every such letter a "?", which is
// what a missing glyph draws. The game's picture stands still behind it.
TEST_F(DesktopProgram, FileNamesInOtherScriptsAreDrawn) {
    const std::string game = test::BuildRom("pad_wait.nes");
    auto recentRow = [&](const std::string& name) {
        WriteIni("[Language]\nLanguage=1033\n[RecentFile]\nItem0=/g/" + name + ".nes\n");
        std::filesystem::remove(folder + "/row.rgb");
        EXPECT_EQ(Script("program --scale 2 '" + game + "' & pid=$!\n"
                         "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                         "sleep 1; xdotool windowfocus --sync $id; xdotool key alt+f; sleep 1\n"
                         "import -window $id -crop 200x14+8+192 -depth 8 'rgb:" + folder + "/row.rgb'\n"
                         "kill -TERM $pid; wait $pid"),
                  0)
            << name;
        return test::ReadFileBytes(folder + "/row.rgb");
    };
    for (const auto& [name, unknown] : {std::pair{"Привет – Ωμέγα", "?????? ? ?????"}, std::pair{"ゲーム テスト", "??? ???"}}) {
        auto drawn = recentRow(name);
        ASSERT_EQ(drawn.size(), 200u * 14 * 3) << name;
        EXPECT_NE(drawn, recentRow(unknown)) << name;
    }
}

// The Edit menu opened while the game runs shows it running (Run grayed,
// Stop enabled), though the open menu pauses it.
TEST_F(DesktopProgram, EditMenuShowsTheRunStateItOpenedOn) {
    WriteIni("[Language]\nLanguage=1033\n");
    ASSERT_EQ(Script("program --scale 2 '" + test::BuildRom("pad_wait.nes") + "' & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                     "sleep 1; xdotool windowfocus --sync $id; xdotool key alt+e; sleep 1\n"
                     "import -window $id -crop 60x14+52+44 -depth 8 'rgb:" + folder + "/run.rgb'\n"
                     "import -window $id -crop 60x14+52+61 -depth 8 'rgb:" + folder + "/stop.rgb'\n"
                     "kill -TERM $pid; wait $pid"),
              0);
    // Enabled items are drawn in white, grayed ones in mid-gray.
    auto brightest = [&](const char* name) {
        auto pixels = test::ReadFileBytes(folder + "/" + name);
        return pixels.empty() ? 0 : *std::max_element(pixels.begin(), pixels.end());
    };
    EXPECT_LT(brightest("run.rgb"), 0xC0);
    EXPECT_GE(brightest("stop.rgb"), 0xF0);
}

// A movie recorded in the window while A is held replays the held key with
// no key pressed.
TEST_F(DesktopProgram, MovieRecordedFromKeysReplaysThem) {
    WriteIni("[Speed]\nFullSpeed=0\nExecSpeed=100\nOccupation=3\n");
    std::string rom = test::BuildRom("pad_echo.nes");
    std::string kmv = folder + "/pad.kmv";
    ASSERT_EQ(Script("program --scale 1 --record '" + kmv + "' '" + rom +
                     "' & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                     "sleep 0.3; xdotool windowfocus --sync $id; xdotool keydown x; sleep 1; kill -TERM $pid\n"
                     "wait $pid; status=$?; xdotool keyup x; exit $status"),
              0);
    auto movie = test::ReadFileBytes(kmv);
    ASSERT_GT(movie.size(), 144u + 60);
    size_t frames = movie.size() - 144;  // pad 1 only: a byte per frame
    EXPECT_EQ(movie[0x90], 0) << "A was not held at power-on";
    EXPECT_EQ(movie.back(), 0x20) << "A was held at the end";

    std::string shot = folder + "/replay.png";
    ASSERT_EQ(Script("program --scale 1 --quit-after-frames " + std::to_string(frames - 10) + " --window-shot '" +
                     shot + "' '" + rom + "' '" + kmv + "'"),
              0);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Shot(shot, width, height, pixels));
    uint32_t backdrop = pixels[100 * width + 100];
    EXPECT_GT((backdrop >> 16) & 0xFF, backdrop & 0xFF) << std::hex << backdrop;
    EXPECT_EQ(test::ReadFileBytes(kmv), movie) << "replaying changed the movie";
}

// A message box that the test closes with Return; the program must then go
// on and end cleanly when told to.
TEST_F(DesktopProgram, BadStartsShowAMessageAndDoNotCrash) {
    struct Case {
        const char* what;
        std::string arguments;
        const char* caption;
        bool settingsUnreadable;
    };
    const Case cases[] = {
        {"missing game", "'" + folder + "/missing.nes'", "Korvanta", false},
        {"unreadable settings file", "", "Korvanta", true},
    };
    for (const Case& c : cases) {
        // A folder where the settings file should be cannot be read.
        if (c.settingsUnreadable) {
            std::filesystem::remove(folder + "/korvanta.ini");
            std::filesystem::create_directories(folder + "/korvanta.ini");
        }
        EXPECT_EQ(Script("program " + c.arguments + " & pid=$!\n"
                         "stop() { pkill -9 -P $pid; kill -9 $pid; exit $1; }\n"
                         "id=$(window '" + std::string(c.caption) + "') || stop 3\n"
                         "xdotool windowfocus --sync $id; xdotool key Return\n"
                         "sleep 0.5; kill -TERM $pid\n"
                         "for i in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                         "kill -0 $pid 2>/dev/null && stop 4; wait $pid"),
                  0)
            << c.what;
    }
}

// The sound dialog opened from the menu with its access keys (Alt+S, O):
// the six channel boxes cleared by mouse silence the output, and the reverb
// box cleared reaches the settings file at exit. OK reopens the device, so
// the sound file then holds only what followed the dialog.
TEST_F(DesktopProgram, SoundDialogThroughTheMenu) {
    WriteIni("[Speed]\nFullSpeed=0\nExecSpeed=100\nOccupation=3\n");
    std::string audio = folder + "/sound.raw";
    std::string run = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + audio + "' '" + KORVANTA_SDL_PROGRAM + "' --ini '" +
                      folder + "/korvanta.ini' --scale 2 '" + test::BuildRom("sound_test.nes") + "' & pid=$!\n" +
                      "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n";
    // Without the dialog the program sounds within three seconds.
    ASSERT_EQ(Script(run + "sleep 3; kill -TERM $pid; wait $pid"), 0);
    auto control = test::ReadFileBytes(audio);
    EXPECT_GT(std::set<uint8_t>(control.begin(), control.end()).size(), 4u) << "the program is silent anyway";

    // Client positions of the dialog's boxes at scale 2 (the window is
    // 512 pixels wide; the dialog sits in its middle).
    const char* clicks = "63 171  186 171  315 171  63 194  186 194  315 194  63 263  99 336";
    ASSERT_EQ(Script(run +
                     "sleep 0.5; xdotool windowfocus --sync $id; xdotool key alt+s; sleep 0.3; xdotool type o; sleep 0.5\n"
                     "set -- " + std::string(clicks) + "\n"
                     "while [ $# -gt 1 ]; do xdotool mousemove --window $id $1 $2 click 1; sleep 0.2; shift 2; done\n"
                     "sleep 3; kill -TERM $pid; wait $pid"),
              0);
    std::ifstream in(folder + "/korvanta.ini");
    std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(ini.find("NoReverb=0"), std::string::npos) << ini;
    auto samples = test::ReadFileBytes(audio);
    ASSERT_GT(samples.size(), 44100u);
    EXPECT_EQ(std::set<uint8_t>(samples.begin(), samples.end()).size(), 1u) << "the cleared channels still sound";
}

// The save settings dialog through the menu (Alt+S, V): on the SAV tab a
// folder of its own and the save at exit, confirmed with OK, go to the
// settings file, and the battery save then lands in that folder.
TEST_F(DesktopProgram, SaveSettingsDialogThroughTheMenu) {
    auto bytes = test::ReadFileBytes(test::BuildRom("demo.nes"));
    bytes[6] |= 0x02;  // battery
    std::string game = folder + "/game.nes";
    {
        std::ofstream out(game, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string savFolder = folder + "/sav";
    std::filesystem::create_directories(savFolder);
    // Client positions at scale 2: the SAV tab, then (the dialog resized)
    // the folder choice, its field, the exit-save box and OK.
    ASSERT_EQ(Script("program --scale 2 '" + game +
                     "' & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                     "sleep 0.5; xdotool windowfocus --sync $id; xdotool key alt+s; sleep 0.3; xdotool type v; sleep 0.5\n"
                     "click() { xdotool mousemove --window $id $1 $2 click 1; sleep 0.3; }\n"
                     "click 136 179; click 21 229; click 236 252; xdotool type '" + savFolder + "/'; sleep 0.3\n"
                     "click 21 275; click 57 302; sleep 0.5; kill -TERM $pid; wait $pid"),
              0);
    std::ifstream in(folder + "/korvanta.ini");
    std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(ini.find("SAVFolderUse=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("SAVFolder=" + savFolder + "\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("SAVTerminate=1"), std::string::npos) << ini;
    EXPECT_TRUE(std::filesystem::exists(savFolder + "/game.sav"));
}

// Escape closes an open menu: the File menu's access key for Close then
// reaches the game instead, and the program goes on.
TEST_F(DesktopProgram, EscapeClosesAnOpenMenu) {
    ASSERT_EQ(Script("program --scale 2 & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                     "sleep 0.5; xdotool windowfocus --sync $id; xdotool key alt+f; sleep 0.5\n"
                     "xdotool key Escape; sleep 0.5; xdotool type c; sleep 1.5\n"
                     "kill -0 $pid 2>/dev/null || exit 4\n"
                     "kill -TERM $pid; wait $pid"),
              0);
}

// Submenus by keys at x1, with the pointer resting over the picture where
// the File menu drops: Alt+F, N, B opens Save BMP (the letter F of Alt+F is
// not taken as the access key of "Recent folders", and the item under the
// pointer does not take over), and Return saves the game's name beside it.
TEST_F(DesktopProgram, SubmenuByKeysUnderARestingPointer) {
    WriteIni("[Language]\nLanguage=1033\n");
    std::filesystem::copy_file(test::BuildRom("demo.nes"), folder + "/game.nes");
    ASSERT_EQ(Script("program --scale 1 '" + folder + "/game.nes' & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                     "sleep 0.5; xdotool mousemove --window $id 100 110; xdotool windowfocus --sync $id\n"
                     "xdotool key alt+f; sleep 0.5; xdotool key n; sleep 0.5; xdotool key b; sleep 1; xdotool key Return\n"
                     "for i in $(seq 30); do [ -s '" + folder + "/game.bmp' ] && break; sleep 0.1; done\n"
                     "kill -TERM $pid; wait $pid"),
              0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/game.bmp"));
}

// The video-mode dialog through the menu (Settings, Display, Options) by
// mouse: the desktop's mode chosen for booting and for the full-screen
// toggle reaches the settings file when OK is clicked.
TEST_F(DesktopProgram, VideoDialogStoresTheChosenModes) {
    WriteIni("[Speed]\nFullSpeed=0\n");
    // Client positions at scale 2: the menu, the submenu, then the dialog's
    // second mode, "Use bootup", "Default switching fullscreen" and OK.
    const char* clicks = "128 10  124 33  244 43  244 127  54 117  21 261  21 284  56 403";
    ASSERT_EQ(Script("program --scale 2 & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || { kill -9 $pid; exit 3; }\n"
                     "sleep 0.5; xdotool windowfocus --sync $id\n"
                     "set -- " + std::string(clicks) + "\n"
                     "while [ $# -gt 1 ]; do xdotool mousemove --window $id $1 $2 click 1; sleep 0.4; shift 2; done\n"
                     "sleep 0.5; kill -TERM $pid; wait $pid"),
              0);
    std::ifstream in(folder + "/korvanta.ini");
    std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(ini.find("BootReso=1024x768x24"), std::string::npos) << ini;
    EXPECT_NE(ini.find("FullReso=1024x768x24"), std::string::npos) << ini;
}

}  // namespace
}  // namespace korvanta
