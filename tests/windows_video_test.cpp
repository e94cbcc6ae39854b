// The Windows program's display modes under wine: the video-mode dialog,
// DirectDraw's methods, full screen, falling back from a method that cannot
// be set up, and the best-method search.
#include "windows_fixture.h"

namespace korvanta {
namespace {

using namespace test;

// Settings, Display, Options: the dialog opens on the window's entry; Down
// picks the first full-screen mode and Return (OK) switches to it and
// stores the settings.
TEST_F(WindowsProgram, VideoDialogSwitchesToTheChosenMode) {
    WriteIni(kRealTime + "[DisplayMode]\r\nAutoDrawMode=0\r\n");
    ASSERT_EQ(Script("program --quit-after-frames 600 --window-shot shot.png demo.nes & pid=$!\n"
                     "main=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "sleep 2; menu $main s d; sleep 1; xdotool key o\n"
                     "dialog=$(window 'Video mode') || stop 4\n"
                     "xdotool windowfocus --sync $dialog; sleep 0.3; xdotool key Down; sleep 0.3; xdotool key Return\n"
                     "ended || stop 5; wait $pid"),
              0);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Shot("shot.png", width, height, pixels));
    EXPECT_EQ(width, 1024);  // the window covers the screen
    EXPECT_EQ(height, 768);
    std::string ini = ReadText(folder + "/korvanta.ini");
    EXPECT_NE(ini.find("[DisplayMode]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("AutoDrawMode=0"), std::string::npos) << ini;
}

// Whether a picture area of a window shot is one of the headless runner's
// frames 100-120 (frames may be skipped near the end).
bool MatchesHeadlessFrame(const std::string& folder, const std::vector<uint32_t>& shot, int shotWidth, int left,
                          int top) {
    for (int frames = 120; frames >= 100; --frames) {
        std::string command = std::string("'") + KORVANTA_CLI + "' -f " + std::to_string(frames) + " -o '" + folder +
                              "/headless.png' '" + folder + "/demo.nes'";
        if (std::system(command.c_str()) != 0) return false;
        int w = 0, h = 0;
        std::vector<uint32_t> picture;
        if (!test::ReadOwnPng(test::ReadFileBytes(folder + "/headless.png"), w, h, picture)) return false;
        bool same = true;
        for (int y = 0; y < h && same; ++y)
            for (int x = 0; x < w && same; ++x) same = picture[y * w + x] == shot[(top + y) * shotWidth + left + x];
        if (same) return true;
    }
    return false;
}

// Each DirectDraw method in a window ("DrawMode2": the window at x1 on a
// screen of more than 8 bits) shows the picture GDI shows, which is the
// headless runner's frame.
TEST_F(WindowsProgram, DirectDrawMethodsInAWindowShowTheGdiPicture) {
    for (int flags : {0, 1, 3, 5}) {
        WriteIni("[DisplayMode]\r\nAutoDrawMode=0\r\nDrawMode2=" + std::to_string(flags) + "\r\n");
        ASSERT_EQ(Script("program --quit-after-frames 120 --window-shot window.png demo.nes"), 0) << flags;
        int width = 0, height = 0;
        std::vector<uint32_t> window;
        ASSERT_TRUE(Shot("window.png", width, height, window));
        ASSERT_EQ(width, 256);
        ASSERT_EQ(height, 224);
        EXPECT_TRUE(MatchesHeadlessFrame(folder, window, width, 0, 0)) << "DrawMode " << flags;
    }
}

// Exclusive full screen at x1, centred: at 32 bits through the off-screen
// buffer and through the flipping chain (each frame drawn into the back
// buffer and flipped), at 8 bits through the hardware palette, the same
// picture.
TEST_F(WindowsProgram, DirectDrawFullScreenShowsTheSamePicture) {
    for (const char* mode : {"1024x768x32", "1024x768x32\r\nDrawMode6=9", "1024x768x8"}) {
        WriteIni(std::string("[DisplayMode]\r\nAutoDrawMode=0\r\nBootReso=") + mode + "\r\n");
        ASSERT_EQ(Script("program --quit-after-frames 120 --window-shot screen.png demo.nes"), 0) << mode;
        int width = 0, height = 0;
        std::vector<uint32_t> screen;
        ASSERT_TRUE(Shot("screen.png", width, height, screen));
        ASSERT_EQ(width, 1024) << mode;
        ASSERT_EQ(height, 768) << mode;
        EXPECT_TRUE(MatchesHeadlessFrame(folder, screen, width, (1024 - 256) / 2, (768 - 224) / 2)) << mode;
    }
}

// Full screen at start-up with a method that cannot be set up (the overlay)
// falls back to GDI in the window with the resolution message; a mode that
// is not in the list is simply the window.
TEST_F(WindowsProgram, FullScreenThatCannotBeSetFallsBackToTheWindow) {
    WriteIni(kRealTime + "[DisplayMode]\r\nBootReso=1024x768x32\r\nDrawMode6=17\r\n");
    ASSERT_EQ(Script("program --quit-after-frames 200 --window-shot window.png demo.nes & pid=$!\n"
                     "box=$(window 'Korvanta') || stop 3\n"
                     "xdotool windowfocus --sync $box; sleep 0.3; xdotool key Return\n"
                     "ended || stop 4; wait $pid"),
              0);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Shot("window.png", width, height, pixels));
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 224);

    WriteIni(kRealTime + "[DisplayMode]\r\nBootReso=640x400x12\r\n");
    ASSERT_EQ(Script("program --quit-after-frames 60 --window-shot window.png demo.nes"), 0);
    ASSERT_TRUE(Shot("window.png", width, height, pixels));
    EXPECT_EQ(width, 256);
}

// A window situation not yet searched is searched at start-up, with no
// question: the five window candidates run and the best method is stored
// with the situation marked searched.
TEST_F(WindowsProgram, BestMethodSearchStoresTheSituationsMethod) {
    WriteIni("[Speed]\r\nFullSpeed=1\r\n");
    ASSERT_EQ(Script("program demo.nes & pid=$!\n"
                     "main=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "for i in $(seq 120); do grep -q 'CheckMode2=1' korvanta.ini 2>/dev/null && break; sleep 0.5; done\n"
                     "sleep 0.5; menu $main f c; ended || stop 6; wait $pid"),
              0);
    std::string ini = ReadText(folder + "/korvanta.ini");
    EXPECT_NE(ini.find("CheckMode2=1"), std::string::npos) << ini;
    size_t at = ini.find("DrawMode2=");
    ASSERT_NE(at, std::string::npos);
    std::string method = ini.substr(at + 10, ini.find('\r', at) - at - 10);
    EXPECT_TRUE(method == "0" || method == "3" || method == "5" || method == "1" || method == "9") << method;
}

}  // namespace
}  // namespace korvanta
