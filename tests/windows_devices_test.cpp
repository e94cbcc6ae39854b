// The Windows program's device and debugging dialogs under wine and a
// virtual display: the debug console beside the main window running a
// command, the key dialog's capture reaching the settings file, and the
// language dialog refusing a plug-in without a menu.
#include "windows_fixture.h"

namespace korvanta {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Edit, Debug pauses the game and opens the console at the main window's
// right edge; "r" with Enter shows the registers below its echo (the same
// twice: the game is paused), "exit" closes the window (its text is written
// then).
TEST_F(WindowsProgram, DebugConsoleRunsACommandBesideTheMainWindow) {
    ASSERT_EQ(Script("program --debug-dump console.txt demo.nes & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "sleep 1; menu $id e d\n"
                     "console=$(window 'Debug Console') || stop 4\n"
                     "xwininfo -id $id > main.txt; xwininfo -id $console > geometry.txt\n"
                     "xdotool windowfocus --sync $console; sleep 0.3\n"
                     "for i in 1 2; do xdotool type r; xdotool key Return; sleep 0.5; done\n"
                     "xdotool type exit; xdotool key Return\n"
                     "for i in $(seq 50); do xwininfo -root -tree | grep -qF '\"Debug Console\"' || break; sleep 0.1; done\n"
                     "xwininfo -root -tree | grep -qF '\"Debug Console\"' && stop 6\n"
                     "menu $id f c; ended || stop 5; wait $pid"),
              0);
    std::string output = ReadText(folder + "/console.txt");
    EXPECT_EQ(output.rfind("Korvanta Debug Console Version 0.00 Beta\r\n\r\n>r\r\nPC:", 0), 0u) << output;
    // The game is paused: the registers are the same half a second later.
    size_t first = output.find(">r\r\n"), second = output.find(">r\r\n", first + 1);
    ASSERT_NE(second, std::string::npos) << output;
    EXPECT_EQ(output.substr(first, second - first), output.substr(second, second - first)) << output;
    EXPECT_NE(output.find("\r\n>exit\r\nbye.\r\n"), std::string::npos) << output;

    auto field = [](const std::string& text, const std::string& name) {
        size_t at = text.find(name);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size());
    };
    std::string main = ReadText(folder + "/main.txt"), console = ReadText(folder + "/geometry.txt");
    // The X windows hold the client areas: the console's lies within its
    // frame's width of the main window's right edge and top.
    int mainRight = field(main, "Absolute upper-left X:") + field(main, "Width:");
    EXPECT_GE(field(console, "Absolute upper-left X:"), mainRight);
    EXPECT_LE(field(console, "Absolute upper-left X:"), mainRight + 12);
    EXPECT_NEAR(field(console, "Absolute upper-left Y:"), field(main, "Absolute upper-left Y:"), 12);
}

// Settings, Keys: Tab to key set 1's start button, capture eight keys, Tab
// to OK. R and U are the reset and load shortcuts too: OK asks first; No
// leaves the dialog open (under wine without a window manager it does not
// get the focus back, so a click on OK may only focus the button), and Yes
// keeps them. The new keys are written to the settings file at exit.
TEST_F(WindowsProgram, KeyDialogCaptureIsWrittenToTheSettingsFile) {
    ASSERT_EQ(Script("program demo.nes & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "sleep 1; menu $id s k\n"
                     "keys=$(window 'Keys') || stop 4\n"
                     "xdotool windowfocus --sync $keys; sleep 0.3\n"
                     "xdotool key Tab Tab Tab Tab space; sleep 0.3\n"
                     "for k in q w e r t y u i; do xdotool key $k; sleep 0.1; done\n"
                     "sleep 0.3; xdotool key Tab Tab Tab Tab Tab Tab Tab Return\n"
                     "box=$(window 'Korvanta') || stop 5\n"
                     "sleep 1; button $box 180 80; sleep 1\n"
                     "xwininfo -id $box 2>/dev/null | grep -q IsViewable && stop 7\n"
                     "xwininfo -id $keys | grep -q IsViewable || stop 8\n"
                     "eval $(xdotool getwindowgeometry --shell $keys); xdotool mousemove $((X+421)) $((Y+324)) click 1; sleep 1\n"
                     "xwininfo -root -tree | grep -qF '\"Korvanta\"' || xdotool key space\n"
                     "box=$(window 'Korvanta') || stop 9\n"
                     "xdotool windowfocus --sync $box; sleep 0.3; xdotool key Return; sleep 1\n"
                     "menu $id f c; ended || stop 6; wait $pid"),
              0);
    std::string ini = ReadText(folder + "/korvanta.ini");
    // Up, Down, Left, Right, Start, Select, A, B took Q W E R T Y U I.
    for (const char* line : {"p1up=81\r\n", "p1down=87\r\n", "p1left=69\r\n", "p1right=82\r\n", "p1start=84\r\n",
                             "p1select=89\r\n", "p1a=85\r\n", "p1b=73\r\n", "p2up=104\r\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << ini;
}

// A language plug-in without menu 103 is listed, but choosing it shows the
// message (a box captioned with the program's name) and the dialog stays
// open; nothing of the choice reaches the settings.
TEST_F(WindowsProgram, LanguageDialogRefusesAPlugInWithoutMenu) {
    const std::string plugIn = fs::path(kProgram).parent_path().string() + "/test-plugins/NoMenu.kpl";
    if (!fs::exists(plugIn)) GTEST_SKIP() << "no test plug-in (scripts/build-windows.sh makes it)";
    fs::copy_file(plugIn, folder + "/NoMenu.kpl");
    ASSERT_EQ(Script("program demo.nes & pid=$!\n"
                     "main=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "sleep 1; menu $main s l\n"
                     "id=$(window 'Language') || stop 4\n"
                     "xdotool windowfocus --sync $id; xdotool key End; sleep 0.2; xdotool key Return\n"
                     "box=$(window 'Korvanta') || stop 5\n"
                     "shown() { xwininfo -id $1 2>/dev/null | grep -q IsViewable; }\n"
                     "for i in 1 2 3; do sleep 0.5; xdotool windowfocus --sync $box; xdotool key Return; sleep 0.5; "
                     "shown $box || break; done\n"
                     "shown $box && stop 6\n"
                     "shown $id || stop 7\n"
                     "xdotool windowfocus --sync $id; xdotool key Escape; sleep 1\n"
                     "menu $main f c; ended || stop 8; wait $pid"),
              0);
    EXPECT_EQ(ReadText(folder + "/korvanta.ini").find("PlugInFile=NoMenu.kpl"), std::string::npos);
}

// A plug-in whose "Couldn't open file" message asks for sixteen texts: the
// program passes one, so the English message stands in and the program
// goes on (formatted as translated it read what was never passed).
TEST_F(WindowsProgram, PlugInMessageWithOtherFieldsGivesWayToEnglish) {
    const std::string plugIn = fs::path(kProgram).parent_path().string() + "/test-plugins/BadFormat.kpl";
    if (!fs::exists(plugIn)) GTEST_SKIP() << "no test plug-in (scripts/build-windows.sh makes it)";
    fs::copy_file(plugIn, folder + "/BadFormat.kpl");
    WriteIni("[Language]\r\nLanguage=1028\r\nPlugInFile=BadFormat.kpl\r\n");
    ASSERT_EQ(Script("program missing.nes & pid=$!\n"
                     "box=$(window 'Korvanta') || stop 3\n"
                     "xdotool windowfocus --sync $box; sleep 0.3; xdotool key Return\n"
                     "main=$(window 'Korvanta Ver5.1') || stop 4\n"
                     "sleep 1; menu $main f c; ended || stop 5; wait $pid"),
              0);
    EXPECT_NE(ReadText(folder + "/korvanta.ini").find("PlugInFile=BadFormat.kpl"), std::string::npos);
}

// File, New, Create NES: the demo's dumps typed in with mapper 0 and
// vertical mirroring; Create writes the image (the demo again, byte for
// byte), opens it and closes the dialog.
TEST_F(WindowsProgram, CreateNesWritesTheImageFromTypedDumps) {
    std::string demo = ReadText(folder + "/demo.nes");
    ASSERT_EQ(demo.size(), 16u + 32768 + 8192);
    std::ofstream(folder + "/game.prg", std::ios::binary) << demo.substr(16, 32768);
    std::ofstream(folder + "/game.chr", std::ios::binary) << demo.substr(16 + 32768);
    ASSERT_EQ(Script("program & pid=$!\n"
                     "main=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "sleep 1; menu $main f n; sleep 0.3; xdotool key c\n"
                     "id=$(window 'Create NES') || stop 4\n"
                     "xdotool windowfocus --sync $id; sleep 0.3\n"
                     "xdotool type game.prg; xdotool key Tab; xdotool type game.chr; xdotool key Tab\n"
                     "xdotool type out.nes; xdotool key Tab; xdotool type 0; xdotool key Tab space Return\n"
                     "for i in $(seq 50); do xwininfo -id $id 2>/dev/null | grep -q IsViewable || break; sleep 0.1; done\n"
                     "xwininfo -id $id 2>/dev/null | grep -q IsViewable && stop 6\n"
                     "menu $main f c; ended || stop 5; wait $pid"),
              0);
    EXPECT_EQ(ReadText(folder + "/out.nes"), demo);
    // The new image was opened: it heads the recent files.
    EXPECT_NE(ReadText(folder + "/korvanta.ini").find("out.nes"), std::string::npos);
}

}  // namespace
}  // namespace korvanta
