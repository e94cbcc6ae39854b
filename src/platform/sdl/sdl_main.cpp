// korvanta: the Linux desktop program. One window shows the game; the keys,
// dropped files and the tick timer are handled on this one thread.
#include <SDL.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "input/ext_devices.h"
#include "media/png_writer.h"
#include "platform/imgui/imgui_device_window.h"
#include "platform/imgui/imgui_dialogs.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_ui.h"
#include "platform/sdl/sdl_video.h"
#include "text/strings.h"

using namespace korvanta;
namespace fs = std::filesystem;

namespace {

// The command line as ParseArguments reads it; every field keeps its default when its option is
// absent, so scale stays 2 and quitAfterFrames stays -1, which never ends the loop.
struct Arguments {
    std::string game;
    int scale = 2;
    bool scaleGiven = false;  // else the size kept at the last close
    long quitAfterFrames = -1;  // for tests under a virtual display
    std::string windowShot;     // PNG of the window when quitting
    std::string ini;            // a settings file of its own
    std::string movie;          // a movie to replay after the game opened
    long device = 0;            // the expansion-port device
    Movie::RecordRequest record;
    bool version = false;       // print the name and version, open no window
};

// Printed to standard error for any argument ParseArguments does not accept, after which the
// program exits with code 2.
constexpr const char* kUsage =
    "usage: korvanta [--scale 1-3] [--ini FILE] [--device 0-10] [--record FILE.kmv [--record-from-state] [--record-pad2]\n"
    "                [--title TEXT] [--protect]] [--replay FILE.kmv] [--quit-after-frames N]\n"
    "                [--window-shot FILE.png] [--version] [GAME [MOVIE.kmv]]\n";

bool ParseArguments(int argc, char** argv, Arguments& out) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Reads the next argument as a whole decimal number. It moves i past that argument even
        // when the digits fail, and a value like "12x" fails because parsing must reach the
        // string's end.
        auto number = [&](long& target) {
            if (i + 1 >= argc) return false;
            std::string v = argv[++i];
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), target);
            return ec == std::errc() && end == v.data() + v.size();
        };
        long value = 0;
        // A bad value such as "--scale 4" falls through the other branches, and none of them takes
        // an argument starting with '-', so it ends at the usage message.
        if (arg == "--scale" && number(value) && value >= 1 && value <= 3) {
            out.scale = static_cast<int>(value);
            out.scaleGiven = true;
        } else if (arg == "--quit-after-frames" && number(out.quitAfterFrames)) {
        } else if (arg == "--device" && number(out.device) && out.device >= 0 && out.device < kExtDeviceSelections) {
        } else if (arg == "--window-shot" && i + 1 < argc) {
            out.windowShot = argv[++i];
        } else if (arg == "--ini" && i + 1 < argc) {
            out.ini = argv[++i];
        } else if (arg == "--record" && i + 1 < argc) {
            out.record.path = argv[++i];
        } else if (arg == "--record-from-state") {
            out.record.fromSnapshot = true;
        } else if (arg == "--record-pad2") {
            out.record.recordPad2 = true;
        } else if (arg == "--title" && i + 1 < argc) {
            out.record.title = argv[++i];
        } else if (arg == "--protect") {
            out.record.protectOnStop = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--replay" && i + 1 < argc) {
            out.movie = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && out.game.empty()) {
            out.game = arg;
        } else if (!arg.empty() && arg[0] != '-' && out.movie.empty()) {
            out.movie = arg;
        } else {
            std::fputs(kUsage, stderr);
            return false;
        }
    }
    // Checked only after every argument has been read, so the order of --record and the movie on
    // the command line does not matter.
    if (!out.record.path.empty() && !out.movie.empty()) {
        std::fputs("korvanta: a movie is either recorded or replayed\n", stderr);
        return false;
    }
    return true;
}

// Follows the /proc/self/exe link to the running executable and returns its folder; when the link
// cannot be read, the current directory stands in.
fs::path ProgramFolder() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

// An installed program (`cmake --install`) finds its data in PREFIX/share.
fs::path InstalledDataFolder(const fs::path& programFolder) {
    std::error_code error;
    fs::path data = programFolder.parent_path() / "share" / "korvanta";
    // The error_code overload does not throw, and an empty path means the program is not
    // installed.
    return fs::is_directory(data, error) ? data : fs::path();
}

// An installed program keeps its settings in the user's configuration
// folder, never in the shared program folder (where root could write).
SettingsCandidates Candidates(const fs::path& programFolder) {
    // The settings file defaults to one beside the program.
    SettingsCandidates candidates;
    candidates.programFile = programFolder / kSettingsFileName;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // XDG_CONFIG_HOME is used when it is set and non-empty; otherwise HOME plus ".config"; with
    // neither, there is no user file. With only HOME set, the user file becomes
    // HOME/.config/korvanta/ followed by the settings file name.
    fs::path config = xdg && *xdg ? fs::path(xdg) : home ? fs::path(home) / ".config" : fs::path();
    if (!config.empty()) candidates.userFile = config / "korvanta" / kSettingsFileName;
    // When the program is installed and a user file could be named, both candidates point at the
    // user file.
    if (!candidates.userFile.empty() && !InstalledDataFolder(programFolder).empty())
        candidates.programFile = candidates.userFile;
    return candidates;
}

// The bundled demo beside the program, in its build folder or where it was installed.
std::string DemoPath(const fs::path& programFolder) {
    // The candidates are tried in order: beside the program, its roms subfolder, then the
    // installed data folder, skipped when empty.
    fs::path installed = InstalledDataFolder(programFolder);
    for (const fs::path& candidate : {programFolder / "demo.nes", programFolder / "roms" / "demo.nes",
                                      installed.empty() ? fs::path() : installed / "demo.nes"})
        if (!candidate.empty() && fs::exists(candidate)) return candidate.string();
    // When no candidate exists, the roms path is still returned, so the opener is given a concrete
    // name.
    return (programFolder / "roms" / "demo.nes").string();
}

std::string FullPath(const std::string& path) {
    std::error_code error;
    // canonical needs the file to exist and resolves links; on any error, the path is returned as
    // given.
    fs::path full = fs::canonical(path, error);
    return error ? path : full.string();
}

// The menu commands whose dialogs this program does not have yet.
std::vector<int> UnavailableCommands() {
    std::vector<int> commands;
    // Only the commands that HasCommandDialog reports as having no dialog are kept; the result
    // becomes ui.unavailable.
    for (int command : {kCmdSound, kCmdSpeed, kCmdKeys, kCmdLanguage, kCmdSaveSettings, kCmdAbout, kCmdVideoOptions,
                        kCmdProperty, kCmdCreateNes, kCmdMoviePlay, kCmdMovieRecord})
        if (!HasCommandDialog(command)) commands.push_back(command);
    return commands;
}

// The picture's place in the window, for the pointing devices.
void PlacePicture(const SdlHost& host, Display& display) {
    // The scale comes from the 256-pixel picture width and kShownHeight rows, so a picture drawn
    // 512 pixels wide gives scaleX 2.0.
    SDL_Rect picture = host.PictureRect();
    display.placement.originX = picture.x;
    display.placement.originY = picture.y;
    display.placement.scaleX = picture.w / 256.0;
    display.placement.scaleY = picture.h / static_cast<double>(kShownHeight);
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    // Exit code 2 marks bad arguments; --version is handled next, before any window or SDL state
    // exists.
    if (!ParseArguments(argc, argv, args)) return 2;
    if (args.version) {
        std::printf("korvanta (%s)\n", GetString(kStrProgramNameVersion));
        return 0;
    }
    fs::path programFolder = ProgramFolder();

    SdlHost host;
    if (!host.CreateWindow(args.scale)) {
        std::fprintf(stderr, "korvanta: %s\n", SDL_GetError());
        return 0;
    }
    host.OpenControllers();
    // With --ini, only programFile is set and userFile stays empty, so that file is the only
    // candidate.
    SettingsCandidates candidates;
    if (args.ini.empty()) {
        candidates = Candidates(programFolder);
    } else {
        candidates.programFile = args.ini;
    }
    Shell shell(host, candidates, programFolder.string());
    SdlUi ui(host, shell);
    if (!ui.Init()) {
        std::fprintf(stderr, "korvanta: the menu bar cannot be drawn\n");
        return 0;
    }
    ui.unavailable = UnavailableCommands();
    ImGuiDeviceWindow deviceWindow(ui);
    // deviceWindow lives on main's stack for as long as shell.input holds this pointer to it.
    shell.input.window = &deviceWindow;
    BindBoardDialogs(ui, host, shell);
    ui.Frame();  // sizes the window for the menu bar
    host.debugPrint = [&shell](std::string_view text) { shell.DebugConsolePrint(text); };
    if (!shell.Start()) return 0;
    ListDisplayModes(host, shell);
    RestoreWindow(host, shell, args.scaleGiven ? args.scale : 0);
    // Only a positive index switches the display mode at start; otherwise the restored window
    // stays as it is.
    if (int boot = shell.videoModes.list.BootIndex(shell.settings.displayMode); boot > 0)
        SwitchDisplayMode(host, shell, boot);
    shell.input.RebuildDevices(static_cast<int>(args.device));
    // With no game named, the bundled demo opens. The movie and the recording below depend on this
    // open succeeding.
    bool opened = shell.OpenGameFile(FullPath(args.game.empty() ? DemoPath(programFolder) : args.game));
    // A movie file goes through the loader like any opened file, which hands
    // it to the movie layer; an unreadable one is ignored without a message.
    if (opened && !args.movie.empty() && !shell.OpenGameFile(FullPath(args.movie)))
        std::fprintf(stderr, "korvanta: cannot replay %s\n", args.movie.c_str());
    if (opened && !args.record.path.empty() && !shell.movie->StartRecording(args.record))
        std::fprintf(stderr, "korvanta: cannot record %s\n", args.record.path.c_str());

    bool running = true;
    while (running) {
        SDL_Event event;
        // The wait is capped at 16 ms, or less when a tick is due sooner. When no timer is running
        // (-1), the full 16 ms is used, and a tick due now (0) makes the wait return at once.
        int wait = host.MillisecondsToTick();
        if (SDL_WaitEventTimeout(&event, wait < 0 ? 16 : std::min(wait, 16))) {
            // The first event came from the wait, and the rest of the queue is drained before the
            // tick. A continue jumps to the SDL_PollEvent condition, so an event the interface
            // took skips the switch.
            do {
                if (ui.TakeEvent(event)) continue;
                switch (event.type) {
                    case SDL_QUIT: running = false; break;
                    case SDL_KEYDOWN: {
                        int key = VirtualKeyFromSdl(event.key.keysym);
                        bool alt = event.key.keysym.mod & KMOD_ALT;
                        // Alt+Enter makes the same SwitchDisplayMode(-1) call as the full-screen
                        // menu command, but only when full screen is available.
                        if (alt && key == 0x0D) {
                            if (shell.videoModes.FullScreenAvailable()) SwitchDisplayMode(host, shell, -1);
                        } else if (alt && key >= '0' && key <= '9') {
                            shell.AltDigit(key - '0');
                        } else if (event.key.keysym.mod & KMOD_CTRL && key >= '1' && key <= '3') {
                            SetScaleMode(host, shell, key - '0');
                        } else if (!alt) {
                            host.NoteKey(key, true);
                            shell.KeyDown(key, event.key.repeat != 0);
                        }
                        break;
                    }
                    case SDL_KEYUP: {
                        int key = VirtualKeyFromSdl(event.key.keysym);
                        host.NoteKey(key, false);
                        shell.KeyUp(key);
                        break;
                    }
                    // The renderer's logical size turns window positions
                    // into picture positions.
                    case SDL_MOUSEMOTION: NoteMouseMove(shell.input, event.motion.x, event.motion.y); break;
                    case SDL_MOUSEBUTTONDOWN:
                    case SDL_MOUSEBUTTONUP:
                        // Only the left and right buttons reach the pointing devices; other
                        // buttons are dropped.
                        if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT)
                            NoteMouseButton(shell.input,
                                            event.button.button == SDL_BUTTON_LEFT ? MouseButton::Left
                                                                                   : MouseButton::Right,
                                            event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
                        break;
                    case SDL_DROPFILE:
                        // A dropped file is opened like a game named on the command line; SDL owns
                        // the string until SDL_free.
                        shell.OpenGameFile(event.drop.file);
                        SDL_free(event.drop.file);
                        break;
                    case SDL_CONTROLLERDEVICEADDED:
                    // Both adding and removing a controller reopen the whole set.
                    case SDL_CONTROLLERDEVICEREMOVED: host.OpenControllers(); break;
                    case SDL_WINDOWEVENT:
                        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) host.Redraw();
                        break;
                    default: break;
                }
            } while (SDL_PollEvent(&event));
        }
        // Recomputed on every pass, because the window can be resized, enter full screen or grow a
        // side panel between passes.
        PlacePicture(host, shell.display);
        ui.UpdateCursor();
        // A tick runs only when it is due, and the wait above may end early on an event.
        if (host.MillisecondsToTick() == 0) {
            auto framesBefore = shell.driver.stats.framesRun;
            shell.Tick(host.TakeTick());
            // Taps are forgotten only when the tick ran at least one frame, so a key tapped
            // between frames still reaches the pads.
            if (shell.driver.stats.framesRun != framesBefore) host.ForgetTaps();
        }
        ui.Frame();
        if (ui.quitRequested) running = false;
        // Compared after each pass, so N = 0 quits after the first pass and a larger N once
        // framesRun reaches it.
        if (args.quitAfterFrames >= 0 && static_cast<long>(shell.driver.stats.framesRun) >= args.quitAfterFrames)
            running = false;
    }

    if (!args.windowShot.empty()) {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        // The shot is read before the shell closes. On failure the program returns 1 at once,
        // without RememberWindow or Close.
        if (!host.ReadWindowPixels(pixels, width, height) ||
            WritePngFile(args.windowShot, width, height, pixels) != AtomicResult::Written) {
            std::fprintf(stderr, "korvanta: cannot write %s\n", args.windowShot.c_str());
            return 1;
        }
    }
    // The window's size is stored before the shell closes.
    RememberWindow(host, shell);
    shell.Close();
    return 0;
}
