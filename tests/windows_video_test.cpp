// The Windows program's display modes under wine: the video-mode dialog,
// full screen, falling back from a mode that cannot be set.
#include "windows_fixture.h"

namespace korvanta {
namespace {

using namespace test;

// Settings, Display, Options: the dialog opens on the window's entry; Down
// picks the first full-screen mode and Return (OK) switches to it and
// stores the settings.
TEST_F(WindowsProgram, VideoDialogSwitchesToTheChosenMode) {
    WriteIni("[Speed]\r\nFullSpeed=0\r\nExecSpeed=100\r\nOccupation=3\r\n[DisplayMode]\r\nAutoDrawMode=0\r\n");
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

}  // namespace
}  // namespace korvanta
