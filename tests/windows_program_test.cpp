// The Windows program (the x86_64 build) under wine and a virtual display:
// its picture, keys, menu, messages, settings file and sound. Skipped when
// the Windows build, wine or a display is missing; the test script builds
// it and runs these under Xvfb.
#include <algorithm>

#include "windows_fixture.h"

namespace korvanta {
namespace {

using namespace test;
namespace fs = std::filesystem;

TEST_F(WindowsProgram, WindowShowsTheHeadlessPictureOfTheSameFrame) {
    // No drawing-method search (its timing messages) over the picture.
    WriteIni("[DisplayMode]\r\nAutoDrawMode=0\r\n");
    ASSERT_EQ(Script("program --quit-after-frames 120 --window-shot window.png demo.nes"), 0);
    int width = 0, height = 0;
    std::vector<uint32_t> window;
    ASSERT_TRUE(Shot("window.png", width, height, window));
    ASSERT_EQ(width, 256);
    ASSERT_EQ(height, 224);
    // Frames may be skipped near the end: one of the last few is the one shown.
    bool matched = false;
    for (int frames = 120; frames >= 100 && !matched; --frames) {
        std::string command = std::string("'") + KORVANTA_CLI + "' -f " + std::to_string(frames) + " -o '" + folder +
                              "/headless.png' '" + folder + "/demo.nes'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        int w = 0, h = 0;
        std::vector<uint32_t> picture;
        ASSERT_TRUE(Shot("headless.png", w, h, picture));
        matched = picture == window;
    }
    EXPECT_TRUE(matched) << "the window matches none of the headless frames 100-120";
}

TEST_F(WindowsProgram, KeyReachesPadOne) {
    WriteIni(kRealTime);
    // X (pad 1's A) is held from the window's appearance to the end.
    ASSERT_EQ(Script("program --quit-after-frames 150 --window-shot pad.png pad_echo.nes & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "xdotool windowfocus --sync $id; xdotool keydown x; wait $pid; status=$?; xdotool keyup x\n"
                     "exit $status"),
              0);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Shot("pad.png", width, height, pixels));
    uint32_t backdrop = pixels[100 * width + 100];
    // Colour $16 (red) while A is held; $12 (blue) would mean the key was lost.
    EXPECT_GT((backdrop >> 16) & 0xFF, backdrop & 0xFF) << std::hex << backdrop;
}

// Alt+F opens the File menu and S chooses its Save item: the game's
// snapshot is written into the current slot's file.
TEST_F(WindowsProgram, MenuCommandByKeyboardWritesTheSlotFile) {
    ASSERT_EQ(Script("program demo.nes & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "sleep 1; menu $id f s\n"
                     "for i in $(seq 50); do ls demo.kr? >/dev/null 2>&1 && break; sleep 0.1; done\n"
                     "menu $id f c; ended || stop 5; wait $pid"),
              0);
    bool written = false;
    for (const auto& entry : fs::directory_iterator(folder))
        written |= entry.path().extension().string().rfind(".kr", 0) == 0 && entry.path().extension() != ".krt";
    EXPECT_TRUE(written) << "no snapshot file beside the game";
}

// Settings, Display, then x2 or x3 by keyboard: the client area (the window
// shot) takes the size and the picture is stretched over it. Alt+Enter
// covers the whole screen (the menu bar goes while the game runs).
TEST_F(WindowsProgram, SizeCommandsSetTheClientArea) {
    // Without the automatic search, full screen comes without the scan question.
    WriteIni(kRealTime + "[DisplayMode]\r\nAutoDrawMode=0\r\n");
    struct Case {
        const char* keys;
        int width, height;
    };
    for (const Case& c : {Case{"menu $id s d; sleep 0.3; xdotool key 2", 512, 448},
                          Case{"menu $id s d; sleep 0.3; xdotool key 3", 768, 672},
                          Case{"xdotool windowfocus --sync $id; xdotool key alt+Return", 1024, 768}}) {
        ASSERT_EQ(Script(std::string("program --quit-after-frames 360 --window-shot size.png demo.nes & pid=$!\n"
                                     "id=$(window 'Korvanta Ver5.1') || stop 3\n") +
                             c.keys + "\nwait $pid"),
                  0)
            << c.keys;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(Shot("size.png", width, height, pixels));
        EXPECT_EQ(width, c.width) << c.keys;
        EXPECT_EQ(height, c.height) << c.keys;
        // At a whole multiple, every pixel of the picture covers a square.
        int scale = c.width / 256;
        if (scale * 224 != c.height) continue;
        for (int y = 0; y + scale <= height; y += scale * 7)
            for (int x = 0; x + scale <= width; x += scale * 5)
                ASSERT_EQ(pixels[(y + scale - 1) * width + x + scale - 1], pixels[y * width + x]) << x << "," << y;
    }
    // In full screen x2 sizes the picture there: 512 pixels of the middle
    // row are the picture's, the rest of the screen stays black.
    ASSERT_EQ(Script("program --quit-after-frames 480 --window-shot size.png demo.nes & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "xdotool windowfocus --sync $id; xdotool key alt+Return; sleep 1.5\n"
                     "xdotool mousemove --window $id 900 700 click 1; sleep 0.5; menu $id s d; sleep 0.3; xdotool key 2\n"
                     "wait $pid"),
              0);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Shot("size.png", width, height, pixels));
    ASSERT_EQ(width, 1024);
    const uint32_t* row = &pixels[static_cast<size_t>(height / 2) * width];
    EXPECT_NEAR(std::count_if(row, row + width, [](uint32_t p) { return (p & 0xFFFFFF) != 0; }), 512, 16);

    // From x2 back to x1 in full screen, through a buffer and through the
    // flipping chain: nothing of the larger picture stays around the new
    // one (a row above it but within the old one is black).
    for (const char* method : {"1", "9"}) {
        WriteIni(kRealTime + "[DisplayMode]\r\nAutoDrawMode=0\r\nBootReso=1024x768x32\r\nFullDrawSize=1\r\nDrawMode6=" +
                 method + "\r\nDrawMode7=" + method + "\r\n");
        ASSERT_EQ(Script("program --quit-after-frames 400 --window-shot size.png demo.nes & pid=$!\n"
                         "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                         "sleep 2; xdotool mousemove --window $id 900 700 click 1; sleep 0.5; menu $id s d; sleep 0.3\n"
                         "xdotool key 1; wait $pid"),
                  0)
            << method;
        ASSERT_TRUE(Shot("size.png", width, height, pixels));
        ASSERT_EQ(width, 1024);
        auto lit = [&](int y) {
            const uint32_t* line = &pixels[static_cast<size_t>(y) * width];
            return std::count_if(line, line + width, [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
        };
        EXPECT_NEAR(lit(height / 2), 256, 16) << method;
        EXPECT_EQ(lit(height / 2 - 150), 0) << method;
    }
}

// A missing game shows the loader's message in the chosen language,
// captioned with the program's name (string 98, the same in every table);
// after the test closes it the program goes on and ends through its window.
TEST_F(WindowsProgram, MissingGameShowsAMessageBox) {
    struct Case {
        const char* language;
        const char* caption;
        const char* closeKey;  // File, Close's access key in that language's menu
    };
    for (const Case& c : {Case{"1033", "Korvanta", "c"}, Case{"1041", "Korvanta", "x"}}) {
        WriteIni(std::string("[Language]\r\nLanguage=") + c.language + "\r\n");
        EXPECT_EQ(Script("program missing.nes & pid=$!\n"
                         "id=$(window '" + std::string(c.caption) + "') || stop 3\n"
                         "xdotool windowfocus --sync $id; xdotool key Return\n"
                         "main=$(window 'Korvanta Ver5.1') || stop 4\n"
                         "sleep 1; menu $main f " + c.closeKey + "; ended || stop 5; wait $pid"),
                  0)
            << c.language;
        EXPECT_NE(ReadText(folder + "/korvanta.ini").find(std::string("Language=") + c.language), std::string::npos);
    }
}

// The settings file comes out of the same portable code as the Linux
// program's: the same bytes, apart from the window placement (the Linux
// program keeps none) and the way the two systems write paths.
TEST_F(WindowsProgram, SettingsFileIsWrittenAtExitAsTheLinuxProgramWritesIt) {
    // The Windows program writes the language it chose (the system's, when
    // the file has none); the Linux program keeps the stored one.
    const std::string start = "[Language]\r\nLanguage=1033\r\n";
    WriteIni(start);
    ASSERT_EQ(Script("program --quit-after-frames 30 demo.nes"), 0);
    std::string windows = ReadText(folder + "/korvanta.ini");
    for (const char* section : {"[Save]", "[Key]", "[Joystick]", "[PadDevice]", "[Language]", "[Speed]", "[Sound]",
                                "[RecentFile]", "[RecentFolder]", "[Display]"})
        EXPECT_NE(windows.find(section), std::string::npos) << section;
    EXPECT_NE(windows.find("Item0=Z:\\"), std::string::npos);
    if (std::string(KORVANTA_SDL_PROGRAM).empty()) GTEST_SKIP() << "built without the Linux desktop program";

    std::string linuxIni = folder + "/linux.ini";
    std::ofstream(linuxIni, std::ios::binary) << start;
    ASSERT_EQ(std::system(("SDL_AUDIODRIVER=dummy '" + std::string(KORVANTA_SDL_PROGRAM) +
                           "' --scale 1 --quit-after-frames 30 --ini '" + linuxIni + "' '" + folder + "/demo.nes'")
                              .c_str()),
              0);
    // Paths as the Linux program writes them; the placement left out.
    auto normalise = [&](std::string text, bool fromWindows) {
        std::string out;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line, '\n')) {
            if (line.rfind("WindowPlacement=", 0) == 0) continue;
            if (fromWindows && line.rfind("Item", 0) == 0) {
                size_t at = line.find("=Z:");
                if (at != std::string::npos) line.erase(at + 1, 2);
                for (char& c : line)
                    if (c == '\\') c = '/';
            }
            out += line + "\n";
        }
        return out;
    };
    EXPECT_EQ(normalise(windows, true), normalise(ReadText(linuxIni), false));
}

// Games named in other scripts: opened from the command line, their window
// shots written beside them, remembered in the recent list across starts,
// opened from it and saved into a slot file of the same name.
TEST_F(WindowsProgram, PathsInOtherScriptsOpenSaveAndStayInTheRecentList) {
    WriteIni("[Language]\r\nLanguage=1033\r\n");
    const std::string names[] = {"ゲーム テスト", "Ábc Größe Ő"};
    for (const std::string& name : names) fs::copy_file(test::BuildRom("demo.nes"), folder + "/" + name + ".nes");
    for (const std::string& name : names)
        ASSERT_EQ(Script("program --quit-after-frames 60 --window-shot '" + name + ".png' '" + name + ".nes'"), 0)
            << name;
    const std::string ini = ReadText(folder + "/korvanta.ini");
    EXPECT_NE(ini.find("Item0=Z:" + std::string(1, '\\')), std::string::npos) << ini;
    EXPECT_NE(ini.find(names[1] + ".nes\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find(names[0] + ".nes\r\n"), std::string::npos) << ini;
    // The older one is the second recent file.
    ASSERT_EQ(Script("program & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "sleep 1; menu $id f 2; sleep 1; menu $id f s\n"
                     "for i in $(seq 50); do ls '" + names[0] + "'.kr? >/dev/null 2>&1 && break; sleep 0.1; done\n"
                     "menu $id f c; ended || stop 5; wait $pid"),
              0);
    for (const std::string& name : names) {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(Shot(name + ".png", width, height, pixels)) << name;
    }
    bool saved = false;
    for (const auto& entry : fs::directory_iterator(folder))
        saved |= entry.path().stem() == names[0] && entry.path().extension().string().rfind(".kr", 0) == 0;
    EXPECT_TRUE(saved) << "no slot file beside the game opened from the recent list";
}

// The same through the dialogs, in a folder named in other scripts: the game
// opened by the Open dialog (a double click on the listed file), a movie
// recorded, a slot saved and a bitmap saved by the Save As dialog, which
// proposes the game's name in the game's folder; all beside the game, and
// the game first in the recent list.
TEST_F(WindowsProgram, PathsInOtherScriptsThroughTheDialogs) {
    WriteIni("[Language]\r\nLanguage=1033\r\n");
    const std::string games = "フォルダ Ő", game = "ゲーム テスト";
    fs::create_directories(folder + "/" + games);
    fs::copy_file(test::BuildRom("demo.nes"), folder + "/" + games + "/" + game + ".nes");
    const std::string beside = "'" + games + "/" + game + "'";
    ASSERT_EQ(Script("(cd '" + games + "' && exec wine ../Korvanta.exe 2>/dev/null) & pid=$!\n"
                     "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "sleep 1; menu $id f o\n"
                     "open=$(window 'Open') || stop 4\n"
                     "sleep 1; xdotool mousemove --window $open 70 43 click --repeat 2 --delay 100 1; sleep 2\n"
                     "menu $id e m; sleep 0.3; xdotool key r\n"
                     "movie=$(window 'Movie') || stop 5\n"
                     "xdotool windowfocus --sync $movie; sleep 0.3; xdotool key Return\n"
                     "for i in $(seq 50); do [ -s " + beside + ".kmv ] && break; sleep 0.1; done; sleep 1\n"
                     "menu $id e m; sleep 0.3; xdotool key s; sleep 0.5\n"
                     "menu $id f s; sleep 0.5\n"
                     "menu $id f n; sleep 0.3; xdotool key b\n"
                     "save=$(window 'Save As') || stop 6\n"
                     "xdotool windowfocus --sync $save; sleep 0.3; xdotool key Return\n"
                     "for i in $(seq 50); do [ -s " + beside + ".bmp ] && break; sleep 0.1; done\n"
                     "menu $id f c; ended || stop 7; wait $pid"),
              0);
    const std::string base = folder + "/" + games + "/" + game;
    EXPECT_GT(fs::file_size(base + ".kmv"), 144u) << "no movie beside the game";
    EXPECT_GT(fs::file_size(base + ".bmp"), 256u * 224) << "no bitmap beside the game";
    bool saved = false;
    for (const auto& entry : fs::directory_iterator(folder + "/" + games))
        saved |= entry.path().extension().string().rfind(".kr", 0) == 0;
    EXPECT_TRUE(saved) << "no slot file beside the game";
    const std::string ini = ReadText(folder + "/korvanta.ini");
    EXPECT_NE(ini.find("Item0=Z:"), std::string::npos) << ini;
    EXPECT_NE(ini.find(games + "\\" + game + ".nes\r\n"), std::string::npos) << ini;
}

// The Japanese menu and the Chinese one (the Velka1 plug-in) draw their
// glyphs: the File menu with a recent game named in that script differs
// from the same menu with a name of as many characters no font has, which
// are drawn as boxes.
TEST_F(WindowsProgram, JapaneseAndChineseMenusDrawGlyphs) {
    const std::string plugIn = fs::path(kProgram).parent_path().string() + "/Velka1.kpl";
    if (!fs::exists(plugIn)) GTEST_SKIP() << "no Velka1.kpl (scripts/build-windows.sh makes it)";
    fs::copy_file(plugIn, folder + "/Velka1.kpl");
    const std::string boxes = "\uE000\uE000\uE000\uE000";
    struct Case {
        const char* language;
        std::string name;
    };
    for (const Case& test : {Case{"Language=1041\r\n", "ゲーム名前"}, Case{"Language=1028\r\nPlugInFile=Velka1.kpl\r\n", "遊戲測試"}}) {
        auto menu = [&](const std::string& name) {
            WriteIni("[Language]\r\n" + std::string(test.language) + "[RecentFile]\r\nItem0=Z:\\g\\" + name +
                     ".nes\r\n");
            fs::remove(folder + "/menu.rgb");
            EXPECT_EQ(Script("program & pid=$!\n"
                             "id=$(window 'Korvanta Ver5.1') || stop 3\n"
                             "sleep 1; xdotool windowfocus --sync $id; sleep 0.5; xdotool keydown alt; sleep 0.2\n"
                             "xdotool key f; sleep 0.2; xdotool keyup alt; sleep 1\n"
                             "import -window root -crop 400x300+0+0 -depth 8 rgb:menu.rgb\n"
                             "kill $pid; wait $pid; wineserver -k; true"),
                      0);
            return test::ReadFileBytes(folder + "/menu.rgb");
        };
        const auto drawn = menu(test.name);
        ASSERT_EQ(drawn.size(), 400u * 300 * 3) << test.language;
        EXPECT_NE(drawn, menu(boxes)) << test.language << ": drawn as boxes";
    }
}

// With an ALSA file sink in a private ~/.asoundrc (the machine has no sound
// card), waveOut plays the program's sound into a file.
TEST_F(WindowsProgram, WaveOutputPlaysIntoAFile) {
    fs::create_directories(folder + "/home");
    std::ofstream(folder + "/home/.asoundrc") << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << folder
                                              << "/sound.raw\"\n  format \"raw\"\n}\n";
    ASSERT_EQ(Script("program --quit-after-frames 120 sound_test.nes", "HOME='" + folder + "/home'"), 0);
    std::vector<uint8_t> sound = test::ReadFileBytes(folder + "/sound.raw");
    ASSERT_GT(sound.size(), 10000u);
    size_t changes = 0;
    for (size_t i = 1; i < sound.size(); ++i) changes += sound[i] != sound[i - 1];
    EXPECT_GT(changes, sound.size() / 100) << "the file holds silence";
}

// Velka1.kpl beside the program: offered as "%s (Plug-In)" and its author
// listed as a developing module's. Chosen in the language dialog it gives
// the menu in Traditional Chinese at once; the choice is kept in
// "PlugInFile", and the next start takes the menu and the message boxes
// from the plug-in, nothing from the program's own resources.
TEST_F(WindowsProgram, Velka1PlugInGivesTraditionalChinese) {
    const std::string plugIn = fs::path(kProgram).parent_path().string() + "/Velka1.kpl";
    if (!fs::exists(plugIn)) GTEST_SKIP() << "no Velka1.kpl (scripts/build-windows.sh makes it)";
    fs::copy_file(plugIn, folder + "/Velka1.kpl");

    ASSERT_EQ(Script("program --quit-after-frames 30 --ui-list ui.txt demo.nes"), 0);
    std::string ui = ReadText(folder + "/ui.txt");
    EXPECT_NE(ui.find("language: Chinese(Big5) Support (Plug-In)\n"), std::string::npos) << ui;
    EXPECT_NE(ui.find("menu: &File\n"), std::string::npos) << ui;
    EXPECT_NE(ui.find("author: KPL Authors(Developing module):\nauthor: Korvanta translation team Chinese(Big5) "
                      "Support\n"),
              std::string::npos)
        << ui;
    EXPECT_EQ(ui.find("author: Official"), std::string::npos) << ui;

    // Settings, Language: the plug-in is the last entry. The program then
    // ends through the File menu as the plug-in spells it (Exit is X there).
    ASSERT_EQ(Script("program demo.nes & pid=$!\n"
                     "main=$(window 'Korvanta Ver5.1') || stop 3\n"
                     "sleep 1; xdotool windowfocus --sync $main; xdotool key alt+s; sleep 0.3; xdotool key l\n"
                     "id=$(window 'Language') || stop 4\n"
                     "xdotool windowfocus --sync $id; xdotool key End; sleep 0.2; xdotool key Return\n"
                     "sleep 1; xdotool windowfocus --sync $main; xdotool key alt+f; sleep 0.3; xdotool key x\n"
                     "for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                     "kill -0 $pid 2>/dev/null && stop 5; wait $pid"),
              0);
    EXPECT_NE(ReadText(folder + "/korvanta.ini").find("PlugInFile=Velka1.kpl"), std::string::npos);

    // The next start: the missing game's box is captioned with the
    // plug-in's string 98, and the menu is the plug-in's.
    ASSERT_EQ(Script("program --ui-list ui.txt missing.nes & pid=$!\n"
                     "id=$(window 'Korvanta') || stop 3\n"
                     "xdotool windowfocus --sync $id; xdotool key Return\n"
                     "main=$(window 'Korvanta Ver5.1') || stop 4\n"
                     "xdotool windowfocus --sync $main; xdotool key alt+f; sleep 0.3; xdotool key x\n"
                     "for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                     "kill -0 $pid 2>/dev/null && stop 5; wait $pid"),
              0);
    ui = ReadText(folder + "/ui.txt");
    EXPECT_NE(ui.find("menu: 檔案(&F)\n"), std::string::npos) << ui;
    EXPECT_EQ(ui.find("menu: &File\n"), std::string::npos) << ui;

    // Once the plug-in has gone, the setting is cleared and English taken.
    fs::remove(folder + "/Velka1.kpl");
    ASSERT_EQ(Script("program --quit-after-frames 30 --ui-list ui.txt demo.nes"), 0);
    EXPECT_NE(ReadText(folder + "/ui.txt").find("menu: &File\n"), std::string::npos);
    EXPECT_EQ(ReadText(folder + "/korvanta.ini").find("PlugInFile=Velka1.kpl"), std::string::npos);
}

}  // namespace
}  // namespace korvanta
