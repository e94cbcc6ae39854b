// The fixture of the Windows program's tests (the x86_64 build under wine
// and a virtual display): a folder per test with a copy of the program and
// a few games, and a script runner with helpers to find windows and drive
// the menu by keyboard.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_reader.h"
#include "test_support.h"

namespace korvanta::test {

namespace fs = std::filesystem;

inline const std::string kProgram = KORVANTA_WINDOWS_PROGRAM;
// Settings that run the game in real time (no full speed), as a user would.
inline const std::string kRealTime = "[Speed]\r\nFullSpeed=0\r\nExecSpeed=100\r\nOccupation=3\r\n";

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test runs a copy of the program in a folder of its own, so the
// settings file beside it is the test's; the wine prefix lives in the
// Windows build folder and is made once.
class WindowsProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!fs::exists(kProgram) || std::system("command -v wine >/dev/null 2>&1") != 0 || !std::getenv("DISPLAY"))
            return;
        prefix = fs::path(kProgram).parent_path().string() + "/wineprefix";
        const std::string wine = "WINEPREFIX='" + prefix + "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' ";
        if (!fs::exists(prefix + "/system.reg"))
            std::system((wine + "wine wineboot -i >/dev/null 2>&1; " + wine + "wineserver -w").c_str());
        // The fonts a Windows system with East Asian support falls back to
        // (the links, not the font's own entry, which a new prefix has).
        if (ReadText(prefix + "/system.reg").find("wqy-microhei.ttc,WenQuanYi") == std::string::npos)
            std::system((wine + "'" KORVANTA_TESTS_DIR "/../scripts/wine-cjk-fonts.sh'").c_str());
    }

    void SetUp() override {
        if (!fs::exists(kProgram)) GTEST_SKIP() << "no Windows build (scripts/build-windows.sh makes it)";
        if (std::system("command -v wine >/dev/null 2>&1") != 0) GTEST_SKIP() << "wine is not installed";
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
        folder = ::testing::TempDir() + "korvanta-windows-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(kProgram, folder + "/Korvanta.exe");
        for (const char* rom : {"demo.nes", "pad_echo.nes", "sound_test.nes"})
            fs::copy_file(test::BuildRom(rom), folder + "/" + rom);
    }

    void WriteIni(const std::string& text) {
        std::ofstream out(folder + "/korvanta.ini", std::ios::binary);
        out << text;
    }

    // Runs a bash script in the test's folder with `program` (the program
    // under wine, as the process itself so that `program ... &` leaves its
    // pid in $!), `window TITLE` (waits for a window with that title and
    // prints its id), `menu WINDOW MENU-KEY ITEM-KEY` (an item by keyboard),
    // `button WINDOW X Y` (presses the button at that point of a message
    // box: under wine without a window manager a click may only focus the
    // button, so space presses it until the box is gone) and `ended` (waits
    // up to 30 s for the program to end).
    int Script(const std::string& body, const std::string& environment = "") const {
        std::string path = folder + "/script.sh";
        std::ofstream out(path);
        out << "cd '" << folder << "'\n"
            << "export WINEPREFIX='" << prefix << "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' " << environment
            << "\n"
            << "program() { exec wine Korvanta.exe \"$@\" 2>/dev/null; }\n"
            << "window() { for i in $(seq 300); do id=$(xwininfo -root -tree | grep -F \"\\\"$1\\\"\" | head -n 1 | "
               "awk '{print $1}'); [ -n \"$id\" ] && { echo $id; return 0; }; sleep 0.1; done; return 1; }\n"
            << "stop() { kill -9 $pid; wineserver -k; exit $1; }\n"
            // Alt held while the menu's letter goes, then the item's letter.
            << "menu() { xdotool windowfocus --sync $1; sleep 0.5; xdotool keydown alt; sleep 0.2; xdotool key $2; "
               "sleep 0.2; xdotool keyup alt; sleep 0.5; xdotool key $3; }\n"
            << "button() { eval $(xdotool getwindowgeometry --shell $1); xdotool mousemove $((X+$2-10)) $((Y+$3-5)); "
               "sleep 0.3; xdotool mousemove $((X+$2)) $((Y+$3)); sleep 0.3; xdotool mousedown 1; sleep 0.2; "
               "xdotool mouseup 1; for i in 1 2 3; do sleep 0.5; xwininfo -id $1 2>/dev/null | grep -q IsViewable "
               "|| return 0; xdotool key space; done; }\n"
            << "ended() { for i in $(seq 300); do kill -0 $pid 2>/dev/null || return 0; sleep 0.1; done; return 1; }\n"
            << body << "\n";
        out.close();
        return std::system(("timeout 180 bash '" + path + "'").c_str());
    }

    bool Shot(const std::string& name, int& width, int& height, std::vector<uint32_t>& pixels) const {
        return test::ReadOwnPng(test::ReadFileBytes(folder + "/" + name), width, height, pixels);
    }

    static inline std::string prefix;
    std::string folder;
};

}  // namespace korvanta::test
