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
    WriteIni(kRealTime);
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

// A settings dialog through the menu, changed by keyboard, then OK or
// Escape: only OK's change reaches the settings file written at exit.
TEST_F(WindowsProgram, SettingsDialogsOkAppliesAndCancelKeeps) {
    struct Case {
        const char* menu;     // the Settings menu's access key
        const char* title;
        const char* keys;     // from the dialog's first control
        const char* ending;
        const char* expected;  // "Key=Value" lines, separated by blanks
    };
    const Case cases[] = {
        // Save settings: on the first tab the third save type.
        {"v", "Save settings", "Tab Down Down", "Return", "SaveType=2"},
        {"v", "Save settings", "Tab Down Down", "Escape", "SaveType=0"},
        // Speed: the speed field (Tab selects its text) typed over; values
        // beyond the ranges are brought into them, and "Benchmark" cleared.
        // (At speed 1 no tick comes before the end, so the pacing cannot
        // change the batch size meanwhile.)
        {"p", "Speed", "Tab 1 5 0", "Return", "ExecSpeed=150"},
        {"p", "Speed", "Tab Delete Tab 9 9 Tab Tab Tab space", "Return", "ExecSpeed=1 Occupation=12 Benchmark=0"},
        {"p", "Speed", "Tab 1 5 0", "Escape", "ExecSpeed=100"},
    };
    for (const Case& c : cases) {
        WriteIni("[Save]\r\nSaveType=0\r\n" + kRealTime);
        ASSERT_EQ(Script(std::string("program demo.nes & pid=$!\n"
                                     "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                                     "sleep 1; menu $id s ") +
                             c.menu + "\ndialog=$(window '" + c.title + "') || stop 4\n" +
                             "xdotool windowfocus --sync $dialog; sleep 0.5\nxdotool key --delay 100 " + c.keys +
                             "; sleep 0.3; xdotool key " + c.ending +
                             "\nsleep 1; menu $id f c; ended || stop 5; wait $pid"),
                  0)
            << c.title << " " << c.keys;
        std::string ini = ReadText(folder + "/korvanta.ini");
        std::istringstream lines(c.expected);
        for (std::string line; lines >> line;)
            EXPECT_NE(ini.find("\n" + line + "\r\n"), std::string::npos) << c.title << " " << c.keys << "\n" << ini;
    }
}

// Edit, Movie, Record: the dialog proposes the game's movie file; a title
// typed, OK starts recording from power-on, and the file carries the title
// at offset 80 and the frames recorded until Stop.
TEST_F(WindowsProgram, MovieDialogRecordsWithATitle) {
    ASSERT_EQ(Script("program demo.nes & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "sleep 1; menu $id e m; sleep 0.3; xdotool key r\n"
                     "dialog=$(window 'Movie') || stop 4\n"
                     "xdotool windowfocus --sync $dialog; sleep 0.3; xdotool key Tab Tab; xdotool type 'First run'\n"
                     "sleep 0.2; xdotool key Return\n"
                     "for i in $(seq 50); do [ -s demo.kmv ] && break; sleep 0.1; done; sleep 2\n"
                     "menu $id e m; sleep 0.3; xdotool key s; sleep 0.5\n"
                     "menu $id f c; ended || stop 5; wait $pid"),
              0);
    std::vector<uint8_t> movie = test::ReadFileBytes(folder + "/demo.kmv");
    ASSERT_GT(movie.size(), 144u + 30) << "no frames recorded";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(movie.data()) + 80), "First run");
}

// A VS Unisystem game (the demo with the header's VS flag): Edit,
// Ext.Device, "VS Unisystem" opens dialog 156 through the board and the
// host; the next palette in the list with OK recolours the picture, Escape
// keeps it.
TEST_F(WindowsProgram, VsDialogChangesThePaletteOnlyOnOk) {
    std::vector<uint8_t> game = test::ReadFileBytes(folder + "/demo.nes");
    game[7] |= 0x01;
    std::ofstream(folder + "/vs.nes", std::ios::binary)
        .write(reinterpret_cast<const char*>(game.data()), static_cast<std::streamsize>(game.size()));
    auto colours = [&](const char* ending) {
        EXPECT_EQ(Script(std::string("program --window-shot vs.png vs.nes & pid=$!\n"
                                     "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                                     "sleep 1; menu $id e x; sleep 0.3; xdotool key Return\n"
                                     "dialog=$(window 'VS Unisystem') || stop 4\n"
                                     "xdotool windowfocus --sync $dialog; sleep 0.3; xdotool key Down; sleep 0.2\n"
                                     "xdotool key ") +
                             ending + "\nsleep 3; menu $id f c; ended || stop 5; wait $pid"),
                  0)
            << ending;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(Shot("vs.png", width, height, pixels)) << ending;
        return std::set<uint32_t>(pixels.begin(), pixels.end());
    };
    std::set<uint32_t> kept = colours("Escape");
    std::set<uint32_t> changed = colours("Return");
    // Cancel applying, or OK not, would give the same colours.
    ASSERT_FALSE(kept.empty());
    EXPECT_NE(kept, changed);
}

}  // namespace
}  // namespace korvanta
