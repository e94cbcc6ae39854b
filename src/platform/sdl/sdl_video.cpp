#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <algorithm>

#include "app/shell.h"
#include "platform/sdl/sdl_host.h"
#include "text/strings.h"

namespace korvanta {
namespace {

void ApplyWindowSize(SdlHost& host, const DisplayTarget& target) {
    switch (target.sizeMode) {
        case 1: host.SetScale(2); break;
        case 2: host.Maximize(); break;
        case 3:
            if (target.sizeX > 0 && target.sizeY > 0) host.SetClientSize(target.sizeX, target.sizeY);
            break;
        default: host.SetScale(1); break;
    }
}

}  // namespace

void ListDisplayModes(SdlHost& host, Shell& shell) {
    VideoModes& modes = shell.videoModes;
    modes.list.Clear();
    modes.directDraw = false;
    int display = host.Window() ? std::max(0, SDL_GetWindowDisplayIndex(host.Window())) : 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0)
        modes.desktopBits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    for (int i = 0, count = SDL_GetNumDisplayModes(display); i < count; ++i)
        if (SDL_GetDisplayMode(display, i, &mode) == 0)
            modes.list.Add({mode.w, mode.h, static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format))});
}

bool SwitchDisplayMode(SdlHost& host, Shell& shell, int index) {
    VideoModes& modes = shell.videoModes;
    std::optional<DisplayTarget> target = modes.Target(index);
    if (!target) return false;
    if (target->fullScreen && host.EnterFullScreen(target->mode.width, target->mode.height,
                                                   target->mode.bitsPerPixel, target->sizeMode, target->sizeX,
                                                   target->sizeY)) {
        modes.current = target->index;
        shell.display.fullScreen = true;
        // The bar shows over the picture only while the game is stopped.
        host.SetMenuBar(host.MenuBarHeight(), shell.console.machine.RunState != 1);
        return true;
    }
    bool failed = target->fullScreen;
    host.LeaveFullScreen();
    modes.current = 0;
    shell.display.fullScreen = false;
    ApplyWindowSize(host, *modes.Target(0));
    if (failed) ShowStringMessage(shell.host, MessageKind::Error, kStrResolutionFailure);
    return !failed;
}

}  // namespace korvanta
