// The application shell shared by the desktop hosts: one console with its
// display, pads and frame driver, the settings file, and what the main
// window's keys, dropped files and timer ticks do. Hosts turn their own
// events into these calls, on one thread, so a tick never runs beside a
// command that changes the machine.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "settings/settings.h"
#include "core/console.h"
#include "core/frame_driver.h"
#include "debug/debug_console.h"
#include "ui/debug_console_dialog.h"
#include "input/input_system.h"
#include "media/snapshot.h"
#include "movie/movie.h"
#include "movie/rewind.h"
#include "ui/menu.h"
#include "video/display.h"
#include "video/display_modes.h"

namespace korvanta {

class Shell {
public:
    // `programFolder` holds the Disk System BIOS and drive sounds unless
    // the settings name another BIOS folder.
    Shell(Host& host, const SettingsCandidates& candidates, std::string programFolder = {});
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Starts sound and the tick timer; false (after the message) when the
    // timer cannot start, and the program then ends.
    bool Start();
    // Opens a game from the command line, a dropped file or the menu, and
    // runs it; false after the loader's message.
    bool OpenGameFile(const std::string& path);

    // The menu's view of the shell now: the states, the recent lists and
    // the board's expansion-device items. `unavailable` is left to the host.
    MenuState MenuStateNow() const;
    // Runs a menu command that needs neither a dialog nor a file choice
    // (load, save, disk sides, resets, run, stop, slots, board items, movie
    // stop, recent files, Debug: the window then shows debugDialog). False when the command is not allowed now or is
    // one the window carries out itself.
    bool RunCommand(int command);
    // Save As: the KOR image with state for the current slot; on success
    // it becomes the current file.
    bool SaveAs(const std::string& path);
    // Save BMP: the shown picture as a bitmap.
    bool SaveScreen(const std::string& path);
    // What Save As and Save BMP propose: the game's folder and its name with
    // the saved file's extension ("" without a game).
    std::string GameFolder() const;
    std::string GameNameWith(const char* extension) const;

    // What opening a game needs from this shell (the save settings, the
    // device rebuilding, the movie), for tools that open one themselves.
    LoadOptions GameLoadOptions() { return MediaOptions().load; }

    // Main-window keys, as virtual-key codes. A held key's repeats act on
    // nothing but frame advance: a shortcut acts once per press.
    void KeyDown(int virtualKey, bool repeat = false);
    void KeyUp(int virtualKey);
    // Alt+0 to Alt+9 choose the snapshot slot.
    void AltDigit(int digit);

    // The menu's Debug command (40002): pauses the game and opens the debug
    // console; false without a game (the item is grayed then). The views
    // (the Windows dialog, the Linux window) show `debugDialog` while it is
    // Shown(): its Run() runs the typed line ("s" steps at once; "go" and
    // "exit" let the following ticks run frames again), its Output() is the
    // text to show. Everything runs on the thread that ticks.
    bool OpenDebugConsole();
    // Hosts route Host::DebugConsolePrint (boards' debug lines) here.
    void DebugConsolePrint(std::string_view text) { debugConsole.Print(text); }

    // The timer tick (id 0 from the window timer): frames, or while the
    // rewind key is held, steps back.
    void Tick(uint32_t timerId);
    // The rewind key is held.
    bool Rewinding() const { return rewinding_; }
    // Teardown: stop the timer, write the settings in their order.
    void Close();
    // The settings as teardown writes them, without closing: for a program
    // that may be ended without a word (a browser page). False when the
    // file could not be written.
    bool WriteSettings();
    // What closing writes (the battery save the settings ask for, then the
    // settings), without closing; false when the settings were not written.
    bool WriteExitSaves();
    // The save settings with this shell's device rebuilding.
    SaveOptions MediaOptions();

    Host& host;
    std::string programFolder;
    // Before the profile, whose opening sets it.
    bool legacySettings = false;  // a legacy settings file is in use
    ProfileFile profile;
    ProgramSettings settings;
    Console console;
    Display display;
    // The full-screen modes and the current one; the host fills the list.
    VideoModes videoModes{settings.displayMode};
    InputSystem input;
    FrameDriver driver;
    // Created once the settings are read: it keeps the load settings.
    std::unique_ptr<Movie> movie;
    // Snapshots after every frame for the rewind key; bounded by the
    // "Rewind" settings.
    RewindRing rewind{0};
    DebugConsole debugConsole{console};
    DebugConsoleDialog debugDialog{debugConsole};

private:
    void Shortcut(int shortcut);
    // The disk keys, for the Disk System board only.
    void NextDiskSide();
    void ToggleDiskEject();
    void StepRewind();
    void EndRewind();
    void AdvanceFrame();
    void LoadSlot();
    void ShowStoppedPicture();
    bool closed_ = false;
    bool rewinding_ = false;
    int rewoundFrames_ = 0;  // since the rewind key went down
};

}  // namespace korvanta
