/*
 * Wires one console to its settings file, display, pads, frame driver, movie and rewind ring, and
 * maps the main window's keys, commands and timer ticks onto them. The constructor reads the
 * settings, then links the pads through the rewind ring to the movie and has the driver capture a
 * snapshot after each frame. Tick either lets the driver run frames or, while the rewind key is
 * held, steps back through the ring. File and state work sets driver.modal around itself. Close
 * runs once, stopping the timer before the exit saves and the settings are written.
 */
#include "app/shell.h"

#include <algorithm>
#include <utility>

#include "host/file_replace.h"
#include "text/strings.h"
#include "disk/disk_system.h"
#include "media/battery.h"
#include "media/kor.h"
#include "media/loader.h"
#include "media/save_file.h"
#include "media/screenshot.h"
#include "media/snapshot.h"
#include "ui/recent_list.h"

namespace korvanta {
namespace {

// On-screen texts of the shortcuts and the movie: 60 frames.
constexpr int kShortcutMessageFrames = 60;
constexpr int kMovieMessageX = 8;
constexpr int kMovieMessageY = 16;

// Sets `legacy` through a reference while the profile member is being built; legacySettings is
// declared before profile, so it is already initialized when this writes it.
ProfileFile OpenProfile(const SettingsCandidates& candidates, bool& legacy) {
    SettingsLocation location = LocateSettingsFile(candidates);
    legacy = location.legacy;
    return ProfileFile(location.path);
}

}  // namespace

// Members are initialized in their declaration order. The settings therefore exist before input
// and driver take references to their keys and speed, but their values are only read in the body
// below.
Shell::Shell(Host& hostRef, const SettingsCandidates& candidates, std::string folder)
    : host(hostRef),
      programFolder(std::move(folder)),
      profile(OpenProfile(candidates, legacySettings)),
      console(hostRef),
      input(console, settings.keys),
      driver(console, &input, &display, settings.speed) {
    settings.ReadAtStartup(profile);
    // An unreadable file leaves every setting at its default.
    if (profile.Unreadable())
        ShowStringMessage(host, MessageKind::Warning, kStrCouldNotOpenFile, profile.Path().string().c_str());
    display.noMessage = settings.displayMode.noMessage;
    console.soundOut.SetSettings(settings.sound);
    input.settings = &profile;
    input.display = &display;
    console.boardLinks.display = &display;
    console.boardLinks.programFolder = programFolder;
    // The callbacks capture `this`; Shell cannot be copied, so the pointer stays valid for its
    // life.
    console.boardLinks.rebuildDevices = [this](int selection) { input.RebuildDevices(selection); };
    input.RebuildDevices(0);
    // The movie is made only here, after the settings are read, because MediaOptions builds its
    // options from settings.save.
    movie = std::make_unique<Movie>(console, MediaOptions().load);
    movie->showMessage = [this](const char* text) {
        display.ShowScreenMessage(kShortcutMessageFrames, true, kMovieMessageX, kMovieMessageY, "%s", text);
    };
    driver.movie = movie.get();
    // The pads go through the rewind first, which keeps their buttons for
    // showing a frame again, then to the movie.
    rewind.next = movie.get();
    input.movie = &rewind;
    // The ring's limit is counted in frames: seconds times kFramesPerSecond.
    rewind.SetLimits(static_cast<size_t>(settings.rewind.seconds) * RewindRing::kFramesPerSecond);
    // settings.rewind.enabled is tested after every frame, so turning it off stops captures at
    // once.
    driver.afterFrame = [this] {
        if (settings.rewind.enabled) rewind.Capture(console, movie.get());
    };
}

Shell::~Shell() { Close(); }

bool Shell::Start() {
    // Said once the main window exists and the language is chosen.
    if (legacySettings) ShowStringMessage(host, MessageKind::Information, 13);
    console.soundOut.Open();
    // Sound is opened before the timer is tried, and a timer failure returns false after its
    // message.
    if (!driver.StartTimer(true)) {
        ShowStringMessage(host, MessageKind::TimerFailure, 8);
        return false;
    }
    return true;
}

// Built anew on each call, so it always reflects the current save settings and the current movie
// pointer.
SaveOptions Shell::MediaOptions() {
    SaveOptions options = SaveOptionsFrom(settings.save);
    options.load.rebuildDevices = [this](int selection) { input.RebuildDevices(selection); };
    options.load.movie = movie.get();
    options.load.programFolder = programFolder;
    return options;
}

bool Shell::OpenGameFile(const std::string& path) {
    driver.modal = true;
    // The channel mask is saved before opening because loading may replace it. Only plain .nes and
    // .fds games get it back.
    const uint8_t channels = console.apu.channelMask;
    bool opened = OpenGame(console, path, MediaOptions().load);
    if (opened) {
        // The sound dialog's channel boxes stay as the player set them; a
        // saved game brings its own.
        if (console.game.kind == kFileNes || console.game.kind == kFileFds) console.apu.channelMask = channels;
        // Another game's snapshots are no place to go back to.
        rewind.Clear();
        display.ApplyIdentityPalette();
        console.machine.RunState = 1;
        // A movie opened on the running game is no game of its own.
        if (PathOf(path).extension() != ".kmv") {
            AddRecent(settings.recent.files, path);
            AddRecent(settings.recent.folders, Utf8Of(PathOf(path).parent_path()));
        }
    }
    driver.modal = false;
    return opened;
}

MenuState Shell::MenuStateNow() const {
    MenuState state;
    state.gameLoaded = console.mapper != nullptr;
    state.running = console.machine.RunState == 1;
    state.movieActive = movie && movie->Active();
    state.diskSystem = console.mapper && console.mapper->mapperNumber == kDiskSystemMapper;
    state.slot = console.game.snapshotSlot;
    state.fullScreenAvailable = videoModes.FullScreenAvailable();
    state.recentFiles = settings.recent.files;
    state.recentFolders = settings.recent.folders;
    if (console.mapper) {
        std::array<char, kMenuBufferSize> buffer{};
        // The board fills the buffer with zero-terminated item texts, and an empty text ends the
        // list. Zeroing the last byte keeps the scan inside the buffer. For example, "A\0BC\0\0"
        // gives the items "A" and "BC".
        console.mapper->Message(kMessageMenuItems, reinterpret_cast<intptr_t>(buffer.data()));
        buffer.back() = 0;
        const char* text = buffer.data();
        for (size_t i = 0; i < state.extDevices.size() && *text; ++i) {
            state.extDevices[i] = text;
            text += state.extDevices[i].size() + 1;
            if (text >= buffer.data() + buffer.size()) break;
        }
    }
    return state;
}

bool Shell::RunCommand(int command) {
    // Every command passes CommandAllowed against the current menu state first, so the cases below
    // may assume the state it requires.
    if (!CommandAllowed(command, MenuStateNow())) return false;
    Machine& m = console.machine;
    auto modal = [this](auto&& work) {
        driver.modal = true;
        work();
        driver.modal = false;
    };
    if (command >= kCmdRecentFile && command < kCmdRecentFile + kRecentCount) {
        // The path is copied because OpenGameFile calls AddRecent, which changes the list this
        // entry lives in.
        std::string path = settings.recent.files[command - kCmdRecentFile];
        OpenGameFile(path);
        return true;
    }
    if (command >= kCmdExtDevice && command < kCmdExtDevice + kExtDeviceItemsMax) {
        modal([&] { console.mapper->Message(kMessageMenuCommand, command - kCmdExtDevice); });
        return true;
    }
    if (command >= kCmdSlot0 && command < kCmdSlot0 + kSlotCount) {
        console.game.snapshotSlot = command - kCmdSlot0;
        return true;
    }
    switch (command) {
        case kCmdLoad: modal([&] { LoadSlot(); }); return true;
        case kCmdSave: modal([&] { QuickSave(console, MediaOptions()); }); return true;
        case kCmdDisk1A:
        case kCmdDisk1B:
        case kCmdDisk2A:
        // The four side commands send side numbers 0 to 3 as the message id, the same numbering
        // NextDiskSide sends.
        case kCmdDisk2B: console.mapper->Message(static_cast<uint32_t>(command - kCmdDisk1A), 0); return true;
        case kCmdEject: console.mapper->Message(kDiskEject, 0); return true;
        case kCmdReset: console.SoftReset(); return true;
        case kCmdHardReset: console.HardReset(); return true;
        case kCmdAllReset: console.AllReset(); return true;
        case kCmdRun: m.RunState = 1; return true;
        case kCmdStop: m.RunState = 0; return true;
        case kCmdMovieStop: modal([&] { movie->Stop(); }); return true;
        case kCmdDebug: return OpenDebugConsole();
        default: return false;
    }
}

bool Shell::SaveAs(const std::string& path) {
    if (!console.mapper) return false;
    driver.modal = true;
    bool saved = korvanta::SaveAs(console, path, MediaOptions());
    driver.modal = false;
    return saved;
}

bool Shell::SaveScreen(const std::string& path) {
    if (!console.mapper) return false;
    return korvanta::SaveScreen(host, console.ppu, display.masterPalette, path);
}

std::string Shell::GameFolder() const {
    return console.mapper && !console.game.path.empty() ? Utf8Of(PathOf(console.game.path).parent_path())
                                                        : std::string();
}

std::string Shell::GameNameWith(const char* extension) const {
    return console.game.path.empty() ? std::string() : Utf8Of(PathOf(console.game.path).stem()) + extension;
}

bool Shell::OpenDebugConsole() {
    if (!console.mapper) return false;
    debugConsole.Open();
    return true;
}

void Shell::KeyDown(int virtualKey, bool repeat) {
    // Frame advance acts on repeats as well. Rewind starts only when it is enabled and a game is
    // loaded. Every key, repeats included, reaches the input system before the repeat check.
    if (virtualKey == settings.keys.rewindKey && settings.rewind.enabled && console.mapper) rewinding_ = true;
    if (virtualKey == settings.keys.frameAdvanceKey) AdvanceFrame();
    input.NoteKeyMessage(KeyMessage::Down, virtualKey);
    if (repeat) return;
    // Each shortcut is tested in turn: one key bound to two triggers both.
    MenuState state = MenuStateNow();
    for (int shortcut = 0; shortcut < kShortcutCount; ++shortcut)
        if (settings.keys.shortcuts[shortcut] == virtualKey && ShortcutAllowed(shortcut, state)) Shortcut(shortcut);
}

void Shell::KeyUp(int virtualKey) {
    if (virtualKey == settings.keys.rewindKey) EndRewind();
    input.NoteKeyMessage(KeyMessage::Up, virtualKey);
}

void Shell::Tick(uint32_t timerId) {
    // With the periodic timer in use, ticks with id 0 always go to the driver, even while
    // rewinding. Modal or closing ticks go there as well.
    const bool timerRuns = timerId != 0 || !driver.UsesPeriodicTimer();
    if (rewinding_ && timerRuns && !driver.modal && !driver.closing)
        StepRewind();
    else
        driver.Tick(timerId);
}

void Shell::StepRewind() {
    // A tick's worth of frames back, as the game runs forwards; a longer
    // hold goes twice as fast after a second and four times after three.
    const int perTick = std::max(settings.speed.occupation, 1);
    // With occupation 2, a hold shorter than one second's frames steps back 2 frames per tick,
    // then 4, and after three seconds 8.
    const int speedUp = rewoundFrames_ >= 3 * RewindRing::kFramesPerSecond ? 4
                        : rewoundFrames_ >= RewindRing::kFramesPerSecond  ? 2
                                                                          : 1;
    console.soundOut.TickStopped(perTick);
    const LoadOptions options = MediaOptions().load;
    const int back = rewind.GoBack(perTick * speedUp);
    // When the ring has nothing to go back to, rewoundFrames_ stays as it is.
    if (back == 0) return;
    rewoundFrames_ += back;
    // The picture of the frame gone back to: the frame before it runs again
    // with its own buttons, then the snapshot is restored exactly.
    Machine& m = console.machine;
    // RunState is forced to 1 only for the picture frame and then restored. If no snapshot lies
    // before the newest, the newest is loaded without a redrawn frame.
    const int32_t runState = m.RunState;
    if (rewind.LoadBeforeNewest(console, options)) {
        m.RunState = 1;
        driver.RunPictureFrame();
    }
    rewind.LoadNewest(console, options);
    m.RunState = runState;
}

void Shell::EndRewind() {
    rewinding_ = false;
    // A press with no step back leaves the movie untouched.
    if (rewoundFrames_ == 0) return;
    rewoundFrames_ = 0;
    // The movie goes on from the frame shown.
    movie->ContinueFrom(console.machine.moviePosition);
}

void Shell::AdvanceFrame() {
    Machine& m = console.machine;
    // Advances only a stopped game, and not while rewinding. If the frame itself changed RunState
    // from 1, that value is kept instead of stopping again.
    if (!console.mapper || m.RunState != 0 || rewinding_) return;
    m.RunState = 1;
    driver.RunAdvanceFrame();
    if (m.RunState == 1) m.RunState = 0;
}

void Shell::LoadSlot() {
    if (QuickLoad(console, MediaOptions())) ShowStoppedPicture();
}

// A game the user stopped shows a loaded slot at once: the next frame is
// drawn (unheard, unrecorded, with the keys held now) and the loaded state
// is then put back exactly, so running on draws that frame again.
void Shell::ShowStoppedPicture() {
    Machine& m = console.machine;
    if (!console.mapper || m.RunState != 0) return;
    MemoryStream state;
    // The state is saved to memory before drawing; if saving fails, nothing is drawn or loaded.
    if (!WriteBlock(console, state, 0, kKorState, movie.get())) return;
    PadMovieHook* const link = input.movie;
    // The pad chain is detached for the drawn frame and reattached before the load, so neither the
    // rewind ring nor the movie sees that frame.
    input.movie = nullptr;
    m.RunState = 1;
    driver.RunPictureFrame();
    input.movie = link;
    MemoryStream loaded(state.Data());
    LoadKorState(console, loaded, 0, MediaOptions().load, false);
    m.RunState = 0;
}

void Shell::AltDigit(int digit) {
    if (digit < 0 || digit > 9) return;
    console.game.snapshotSlot = digit;
    display.ShowScreenMessage(kShortcutMessageFrames, false, 240, 16, "%d", digit);
}

void Shell::Shortcut(int shortcut) {
    if (!console.mapper) return;
    Machine& m = console.machine;
    switch (shortcut) {
        // Pause sets any RunState other than 1 to 1.
        case kShortcutPause: m.RunState = m.RunState == 1 ? 0 : 1; break;
        case kShortcutReset: console.SoftReset(); break;
        case kShortcutSave: {
            driver.modal = true;
            QuickSave(console, MediaOptions());
            driver.modal = false;
            int slot = console.game.snapshotSlot;
            // Slot 0 is shown as 10: slot 0 gives "SAVE-10" and slot 3 gives "SAVE-3".
            display.ShowScreenMessage(kShortcutMessageFrames, false, 200, 16, "SAVE-%d", slot == 0 ? 10 : slot);
            break;
        }
        case kShortcutUndo: {
            driver.modal = true;
            // Read before the load, which may change the movie's mode.
            bool wasReplaying = movie->Replaying();
            LoadSlot();
            driver.modal = false;
            // A load during a movie re-records it, and the movie's own
            // message says so.
            if (wasReplaying || movie->Recording()) break;
            int slot = console.game.snapshotSlot;
            display.ShowScreenMessage(kShortcutMessageFrames, false, 200, 16, "LOAD-%d", slot == 0 ? 10 : slot);
            break;
        }
        case kShortcutSide: NextDiskSide(); break;
        case kShortcutEject: ToggleDiskEject(); break;
        default: break;
    }
}

void Shell::NextDiskSide() {
    Mapper& board = *console.mapper;
    if (board.mapperNumber != kDiskSystemMapper) return;
    uint32_t side = 0;
    uint32_t count = 0;
    board.Message(kDiskGetSide, reinterpret_cast<intptr_t>(&side));
    board.Message(kDiskGetSideCount, reinterpret_cast<intptr_t>(&count));
    // The side wraps around: with 4 sides, side 3 becomes 0. A count of 0 sends the side
    // unchanged. Side 2 is shown as "NO-2 SIDE-A".
    if (count != 0) side = (side + 1) % count;
    board.Message(side, 0);
    display.ShowScreenMessage(kShortcutMessageFrames, false, 150, 16, "NO-%d SIDE-%c", static_cast<int>(side / 2 + 1),
                              side % 2 == 0 ? 'A' : 'B');
}

void Shell::ToggleDiskEject() {
    Mapper& board = *console.mapper;
    if (board.mapperNumber != kDiskSystemMapper) return;
    uint8_t ejected = 0;
    board.Message(kDiskGetEjected, reinterpret_cast<intptr_t>(&ejected));
    board.Message(ejected ? kDiskInsert : kDiskEject, 0);
    display.ShowScreenMessage(kShortcutMessageFrames, false, 150, 16, "%s", ejected ? "DISK SET" : "DISK EJECT");
}

bool Shell::WriteSettings() {
    // Teardown settings are written first, then the sound settings are taken from the output
    // before the exit write. WriteAtExit is called even when the first write failed, and both must
    // succeed.
    bool written = settings.WriteAtTeardown(profile);
    settings.sound = console.soundOut.Settings();
    return settings.WriteAtExit(profile) && written;
}

bool Shell::WriteExitSaves() {
    ExitTimeBatterySave(console, MediaOptions().load.companions, settings.save.saveType, settings.save.savTerminate);
    return WriteSettings();
}

void Shell::Close() {
    // The destructor calls Close too, so the flag keeps a second call from writing anything.
    if (closed_) return;
    closed_ = true;
    // Setting closing keeps Tick from stepping the rewind. The timer stops before the movie stops
    // and the saves are written.
    driver.closing = true;
    driver.StopTimer();
    console.machine.RunState = 0;
    if (movie) movie->Stop();
    bool written = WriteExitSaves();
    // A settings file that cannot be written (read-only, a full disk) keeps
    // its old content; the player hears once that this session's settings
    // were not kept. An unreadable file was reported at start already.
    if (!written && !profile.Path().empty() && !profile.Unreadable())
        ShowStringMessage(host, MessageKind::Error, kStrCouldNotOpenFile, Utf8Of(profile.Path()).c_str());
    // Sound closes last, after any error message.
    console.soundOut.Close();
}

}  // namespace korvanta
