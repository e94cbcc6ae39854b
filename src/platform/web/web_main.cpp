// korvanta.html: the program in a browser page. One loop runs on the page's
// thread, paced by animation frames; the page's events, the files it is
// given and the tick timer are handled between them. What the program keeps
// (settings, SAV, slots, movies, the games opened) lives in the browser's
// storage under /korvanta and is written back as the program writes it.
#include <emscripten.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "input/ext_devices.h"
#include "platform/imgui/imgui_device_window.h"
#include "platform/imgui/imgui_dialogs.h"
#include "platform/web/web_host.h"
#include "platform/web/web_ui.h"
#include "text/strings.h"

using namespace korvanta;
namespace fs = std::filesystem;

namespace {

constexpr const char* kStore = "/korvanta";
// Written back at most this often while nothing asks for it sooner.
constexpr double kSyncIntervalMs = 2000;
// A key may have saved (the save key, a slot): written back this soon.
constexpr double kKeySyncMs = 250;

// The browser's storage under /korvanta, read before the program starts.
EM_ASYNC_JS(void, MountStorage, (), {
    FS.mkdir("/korvanta");
    FS.mount(IDBFS, {}, "/korvanta");
    await new Promise(function(resolve) { FS.syncfs(true, function() { resolve(); }); });
});

// Writes the storage back; a write asked for while one runs follows it.
// `Module.korvantaSync.written` is the time the last finished write began:
// everything written to the files before it is kept.
EM_JS(void, SyncStorage, (), {
    var s = Module.korvantaSync || (Module.korvantaSync = {busy: false, again: false, written: 0});
    if (s.busy) { s.again = true; return; }
    s.busy = true;
    var begin = function() {
        var started = performance.now();
        FS.syncfs(false, function() {
            s.written = started;
            if (s.again) { s.again = false; begin(); } else { s.busy = false; }
        });
    };
    begin();
});

// A query parameter of the page's address, or an empty string.
EM_JS(char*, PageParameter, (const char* name), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    return allocateUTF8(value || "");
});

// Fetches a game served beside the page into the storage; null on failure.
EM_ASYNC_JS(char*, FetchGame, (const char* urlText, const char* folderText), {
    var url = UTF8ToString(urlText), folder = UTF8ToString(folderText);
    try {
        var response = await fetch(url);
        if (!response.ok) return 0;
        var name = decodeURIComponent(new URL(url, location.href).pathname.split("/").pop()) || "game.nes";
        var path = folder + "/" + name;
        FS.writeFile(path, new Uint8Array(await response.arrayBuffer()));
        return allocateUTF8(path);
    } catch (e) { return 0; }
});

// Files the page's chooser or a drop gave, waiting to be opened: the path
// of the next one, or null.
EM_JS(char*, TakeGivenFile, (), {
    var given = Module.korvantaGiven;
    return given && given.length ? allocateUTF8(given.shift()) : 0;
});

EM_JS(void, ListenForPageEnd, (), {
    window.addEventListener("pagehide", function() { Module._korvanta_page_hidden(); });
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") Module._korvanta_page_hidden();
    });
});

std::string TakeString(char* text) {
    std::string value = text ? text : "";
    std::free(text);
    return value;
}

struct Program {
    WebHost host;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<WebUi> ui;
    std::unique_ptr<ImGuiDeviceWindow> deviceWindow;
    // ?frames=N: each game opened runs N frames, then stops (as Edit > Stop
    // does), its picture held: for reproducible pictures and the tests.
    long stopAfterFrames = -1;
    uint64_t openedAtFrame = 0;
    bool stopped = false;
    bool keyPressed = false;  // since the storage was last written
};

Program* program = nullptr;

// What the program writes at its end, written now: the page may be closed
// without another word.
void KeepEverything() {
    program->shell->WriteExitSaves();
    SyncStorage();
}

void ToShell(const WebEvent& event) {
    Shell& shell = *program->shell;
    WebHost& host = program->host;
    switch (event.kind) {
        case WebEvent::KeyDown:
            if (event.alt && event.key == 0x0D) {
                program->ui->RunCommand(kCmdFullScreen);
            } else if (event.alt && event.key >= '0' && event.key <= '9') {
                shell.AltDigit(event.key - '0');
            } else if (event.ctrl && event.key >= '1' && event.key <= '3') {
                program->ui->SetScale(event.key - '0');
            } else if (!event.alt) {
                host.keys.Note(event.key, true);
                shell.KeyDown(event.key, event.repeat);
                program->keyPressed = true;
            }
            break;
        case WebEvent::KeyUp:
            host.keys.Note(event.key, false);
            shell.KeyUp(event.key);
            break;
        case WebEvent::MouseMove: NoteMouseMove(shell.input, event.x, event.y); break;
        case WebEvent::MouseDown:
        case WebEvent::MouseUp:
            if (event.button == 0 || event.button == 2)
                NoteMouseButton(shell.input, event.button == 0 ? MouseButton::Left : MouseButton::Right,
                                event.kind == WebEvent::MouseDown, event.x, event.y);
            break;
        case WebEvent::Wheel: break;
    }
}

// The picture's place on the canvas, for the pointing devices.
void PlacePicture(const WebUi& ui, Display& display) {
    display.placement.originX = ui.PictureX();
    display.placement.originY = ui.PictureY();
    display.placement.scaleX = ui.PictureWidth() / 256.0;
    display.placement.scaleY = ui.PictureHeight() / static_cast<double>(kShownHeight);
}

bool Open(const std::string& path) {
    Shell& shell = *program->shell;
    if (!shell.OpenGameFile(path)) return false;
    program->openedAtFrame = shell.driver.stats.framesRun;
    program->stopped = false;
    return true;
}

// ?bench=N: N frames of the game as fast as they run, every one drawn, once
// as the runner runs them (the picture left in the PPU) and once as the
// page shows them (each picture converted for the canvas); the result goes
// to the page (`Module.korvantaBench`) and its console.
EM_JS(void, ReportBench, (int frames, double runnerSeconds, double pageSeconds), {
    Module.korvantaBench = {frames: frames, seconds: runnerSeconds, fps: frames / runnerSeconds,
                            pageSeconds: pageSeconds, pageFps: frames / pageSeconds};
    console.log("frames: " + frames + "  seconds: " + runnerSeconds.toFixed(3) + "  fps: " +
                (frames / runnerSeconds).toFixed(1) + "  with the picture converted: " + (frames / pageSeconds).toFixed(1));
});

void Bench(long frames) {
    Shell& shell = *program->shell;
    double seconds[2] = {};
    for (bool convert : {false, true}) {
        program->host.convertPictures = convert;
        const double start = emscripten_get_now();
        for (long i = 0; i < frames; ++i) shell.driver.RunOneFrame();
        seconds[convert] = (emscripten_get_now() - start) / 1000.0;
    }
    ReportBench(static_cast<int>(frames), seconds[0], seconds[1]);
}

// A file given to the page: the Disk System BIOS goes where the program
// reads it; anything else is opened (a game, a KOR, a movie).
void OpenGiven(const std::string& path) {
    if (fs::path(path).filename() == "disksys.rom") {
        std::error_code error;
        fs::rename(path, fs::path(kStore) / "disksys.rom", error);
        SyncStorage();
        return;
    }
    // A file the loader refused (after its message) is not kept.
    if (!Open(path)) {
        std::error_code error;
        fs::remove(path, error);
    }
    SyncStorage();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void korvanta_page_hidden() {
    if (program && program->shell) KeepEverything();
}

// The frames run since the page started (the tests measure the rate by it).
extern "C" EMSCRIPTEN_KEEPALIVE double korvanta_frames_run() {
    return program && program->shell ? static_cast<double>(program->shell->driver.stats.framesRun) : 0;
}

int main() {
    MountStorage();
    std::error_code error;
    fs::create_directories(WebUi::StoreFolder(), error);
    program = new Program;
    Program& p = *program;
    const std::string frames = TakeString(PageParameter("frames"));
    if (!frames.empty()) std::from_chars(frames.data(), frames.data() + frames.size(), p.stopAfterFrames);
    const std::string benchText = TakeString(PageParameter("bench"));
    long bench = 0;
    if (!benchText.empty()) std::from_chars(benchText.data(), benchText.data() + benchText.size(), bench);
    if (p.stopAfterFrames >= 0 || bench > 0) p.host.UseSteadyClock();

    SettingsCandidates candidates;
    candidates.programFile = fs::path(kStore) / kSettingsFileName;
    p.shell = std::make_unique<Shell>(p.host, candidates, kStore);
    Shell& shell = *p.shell;
    p.ui = std::make_unique<WebUi>(p.host, shell);
    WebUi& ui = *p.ui;
    if (!ui.Init()) {
        std::fputs("korvanta: this browser has no WebGL 2\n", stderr);
        return 0;
    }
    // Closing is the page's; every dialog of the desktop programs is here.
    ui.unavailable = {kCmdClose};
    p.deviceWindow = std::make_unique<ImGuiDeviceWindow>(ui);
    shell.input.window = p.deviceWindow.get();
    BindBoardDialogs(ui, p.host, shell);
    ui.Frame();  // sizes the canvas for the menu bar
    p.host.debugPrint = [&shell](std::string_view text) { shell.DebugConsolePrint(text); };
    if (!shell.Start()) return 0;
    shell.input.RebuildDevices(0);
    ListenForPageEnd();

    // ?game=URL opens a game served beside the page; else the demo.
    const std::string url = TakeString(PageParameter("game"));
    if (!url.empty()) {
        std::string path = TakeString(FetchGame(url.c_str(), WebUi::StoreFolder().c_str()));
        if (path.empty())
            ShowStringMessage(p.host, MessageKind::Error, kStrCouldNotOpenFile, url.c_str());
        else
            Open(path);
    } else {
        Open("/demo/demo.nes");
    }
    if (bench > 0) Bench(bench);

    double lastSync = emscripten_get_now();
    for (;;) {
        for (std::string given = TakeString(TakeGivenFile()); !given.empty(); given = TakeString(TakeGivenFile()))
            OpenGiven(given);
        ui.ProcessEvents(ToShell);
        PlacePicture(ui, shell.display);
        if (p.host.SteadyClock()) p.host.AdvanceClock(p.host.MillisecondsToTick());
        // A display slower than the game's rate gets a second frame now and then.
        for (int ticks = 0; ticks < 2 && p.host.MillisecondsToTick() == 0; ++ticks) {
            if (p.stopAfterFrames >= 0 && !p.stopped &&
                static_cast<long>(shell.driver.stats.framesRun - p.openedAtFrame) >= p.stopAfterFrames) {
                shell.console.machine.RunState = 0;
                p.stopped = true;
            }
            auto framesBefore = shell.driver.stats.framesRun;
            shell.Tick(p.host.TakeTick());
            if (shell.driver.stats.framesRun != framesBefore) p.host.keys.ForgetTaps();
        }
        ui.Frame();
        const double now = emscripten_get_now();
        if (ui.TakeChanges()) {
            shell.WriteSettings();
            SyncStorage();
            lastSync = now;
        } else if (now - lastSync >= (p.keyPressed ? kKeySyncMs : kSyncIntervalMs)) {
            SyncStorage();
            lastSync = now;
            p.keyPressed = false;
        }
        WaitForNextFrame();
    }
}
