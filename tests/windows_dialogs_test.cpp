// The Windows program's dialogs under wine, driven through the menu and the
// dialogs' own keyboard handling: what OK applies reaches the emulation and
// the settings file written at exit, and Cancel leaves both alone.
#include <set>

#include "windows_fixture.h"

namespace korvanta {
namespace {

using namespace test;

// Settings, Sound: the six channel boxes cleared (the sound stops at once),
// the volume slider to its top and the reverb switched on, then OK. The
// wave output, reopened by OK, plays silence into the ALSA file sink, and
// the settings file holds the new volume and reverb.
TEST_F(WindowsProgram, SoundDialogClearsChannelsAndKeepsItsSettings) {
    fs::create_directories(folder + "/home");
    std::ofstream(folder + "/home/.asoundrc") << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << folder
                                              << "/sound.raw\"\n  format \"raw\"\n}\n";
    WriteIni("[Speed]\r\nFullSpeed=0\r\nExecSpeed=100\r\nOccupation=3\r\n");
    // From the rate list: Tab and Space on each channel box, Tab to the
    // volume slider (End), past the output box to the reverb box.
    ASSERT_EQ(Script("program sound_test.nes & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "sleep 1; menu $id s o\n"
                     "dialog=$(window 'Sound') || stop 4\n"
                     "xdotool windowfocus --sync $dialog; sleep 0.3\n"
                     "for i in 1 2 3 4 5 6; do xdotool key Tab space; done\n"
                     "xdotool key Tab End Tab Tab space; sleep 0.2; xdotool key Return\n"
                     "sleep 0.5; cp sound.raw before.raw; sleep 2\n"
                     "menu $id f c; ended || stop 5; wait $pid",
                     "HOME='" + folder + "/home'"),
              0);
    std::string ini = ReadText(folder + "/korvanta.ini");
    EXPECT_NE(ini.find("NoReverb=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("MMVolume=255"), std::string::npos) << ini;
    // What was played after the dialog closed; the sink may have started
    // the file again when OK reopened the device.
    std::vector<uint8_t> sound = test::ReadFileBytes(folder + "/sound.raw");
    size_t before = test::ReadFileBytes(folder + "/before.raw").size();
    size_t from = sound.size() > before ? before : 0;
    ASSERT_GT(sound.size() - from, 20000u);
    std::set<uint8_t> levels(sound.begin() + static_cast<std::ptrdiff_t>(from), sound.end());
    EXPECT_EQ(levels.size(), 1u) << "the cleared channels still sound";
}

// Settings, Save: on the first tab the third save type (Down twice from
// the first), then OK or Escape. Only OK changes "SaveType".
TEST_F(WindowsProgram, SaveSettingsDialogOkAppliesAndCancelKeeps) {
    struct Case {
        const char* ending;
        const char* expected;
    };
    for (const Case& c : {Case{"Return", "SaveType=2"}, Case{"Escape", "SaveType=0"}}) {
        WriteIni("[Save]\r\nSaveType=0\r\n");
        ASSERT_EQ(Script(std::string("program demo.nes & pid=$!\n"
                                     "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                                     "sleep 1; menu $id s v\n"
                                     "dialog=$(window 'Save settings') || stop 4\n"
                                     "xdotool windowfocus --sync $dialog; sleep 0.3\n"
                                     "xdotool key Tab Down Down; sleep 0.2; xdotool key ") +
                             c.ending + "\nsleep 1; menu $id f c; ended || stop 5; wait $pid"),
                  0)
            << c.ending;
        std::string ini = ReadText(folder + "/korvanta.ini");
        EXPECT_NE(ini.find(c.expected), std::string::npos) << c.ending << "\n" << ini;
    }
}

}  // namespace
}  // namespace korvanta
