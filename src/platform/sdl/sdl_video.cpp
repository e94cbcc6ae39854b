/*
 * Carries the program's window and full-screen sizing onto an SDL window through SdlHost, and
 * keeps the chosen size mode and window place in the shell's settings. SetSizeMode is the step the
 * scale, restore and mode-switch paths all end in, and it records the custom width and height of
 * mode 3 in the window or full-screen fields. RestoreWindow at start reads the kept place and size
 * mode back. RememberWindow at close writes the window's picture size and outer place, as
 * RestoreWindow reads them next time. ListDisplayModes fills the shell's mode list that
 * SwitchDisplayMode then picks from through VideoModes::Target.
 */
#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <algorithm>

#include "app/shell.h"
#include "platform/sdl/sdl_host.h"
#include "text/strings.h"
#include "video/colour_table.h"
#include "video/display_modes.h"

namespace korvanta {

void SetSizeMode(SdlHost& host, Shell& shell, int mode, int width, int height) {
    DisplayModeSettings& settings = shell.settings.displayMode;
    // A custom size needs both sides; with either at zero or below, mode 3 falls back to mode 0
    // (x1), so SetSizeMode(host, shell, 3) with its default arguments acts as x1.
    if (mode == 3 && (width <= 0 || height <= 0)) mode = 0;
    // In full screen only the full-screen fields change, so the window's size mode stays as it was
    // for the return to the window.
    if (host.FullScreen()) {
        host.SetFullScreenSize(mode, width, height);
        settings.fullDrawSize = mode;
        if (mode == 3) settings.fullDrawSizeX = width, settings.fullDrawSizeY = height;
        return;
    }
    switch (mode) {
        case 1: host.SetScale(2); break;
        case 2: host.Maximize(); break;
        case 3: host.SetClientSize(width, height); break;
        default: host.SetScale(1); break;
    }
    // Recorded after it is applied; a mode other than 3 leaves the last custom width and height in
    // place.
    settings.winDrawSize = mode;
    if (mode == 3) settings.winDrawSizeX = width, settings.winDrawSizeY = height;
}

void SetScaleMode(SdlHost& host, Shell& shell, int scale) {
    // Scale 1 is mode 0 and 2 is mode 1; any other scale becomes custom mode 3 at that multiple of
    // the picture.
    SetSizeMode(host, shell, scale == 1 ? 0 : scale == 2 ? 1 : 3, kPictureWidth * scale, kShownHeight * scale);
}

void RestoreWindow(SdlHost& host, Shell& shell, int scale) {
    SDL_Window* window = host.Window();
    const DisplayModeSettings& settings = shell.settings.displayMode;
    std::optional<WindowPlacementSetting::Place> place;
    if (settings.savePosition) place = shell.settings.placement.Get();
    if (place) {
        int top = 0, left = 0;
        // The kept place is the outer frame while SDL places the client area, so the border sizes
        // are added back, undoing what RememberWindow subtracted.
        SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr);
        SDL_SetWindowPosition(window, place->left + left, place->top + top);
    }
    // A first start (no size kept) takes the program's own x2.
    if (scale == 0 && !shell.profile.Find("DisplayMode", "WinDrawSize")) scale = 2;
    // Zero means no scale was given, so the kept size mode is used.
    if (scale > 0) {
        SetScaleMode(host, shell, scale);
    } else {
        SetSizeMode(host, shell, settings.winDrawSize, settings.winDrawSizeX, settings.winDrawSizeY);
    }
    // Done after the size mode, so a kept maximised state is what the window ends in.
    if (place && place->maximised) host.Maximize();
    ApplyTopMost(host, shell);
}

void RememberWindow(SdlHost& host, Shell& shell) {
    SDL_Window* window = host.Window();
    // Nothing is kept in full screen, so the window's size and place from before it stay in the
    // settings.
    if (!window || host.FullScreen()) return;
    const Uint32 flags = SDL_GetWindowFlags(window);
    const bool maximised = flags & SDL_WINDOW_MAXIMIZED;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // A minimised window's size is not its own; zero tells RememberWindowSize there is no size,
    // and the return below then keeps no place either.
    if (flags & SDL_WINDOW_MINIMIZED) width = height = 0;
    // The size is the picture's; a panel beside it is no part of it.
    const SDL_Rect picture = host.PictureRect();
    DisplayModeSettings& settings = shell.settings.displayMode;
    // The settings are written to the profile only when RememberWindowSize returns true.
    if (RememberWindowSize(settings, width > 0 ? picture.w : 0, height > 0 ? picture.h : 0, maximised))
        settings.Write(shell.profile);
    if (width <= 0) return;
    WindowPlacementSetting::Place place;
    if (maximised) {
        // The window keeps the place it had before it was maximised.
        if (std::optional<WindowPlacementSetting::Place> kept = shell.settings.placement.Get()) place = *kept;
        place.maximised = true;
    } else {
        int x = 0, y = 0, top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
        // Kept as the outer frame, left and top first, then the far edges. E.g. client at (100,
        // 50) sized 512 by 480 with borders top 30 and 1 elsewhere gives {99, 20, 613, 531}.
        place = {x - left, y - top, x + width + right, y + height + bottom, false};
    }
    shell.settings.placement.Set(place);
}

void ApplyTopMost(SdlHost& host, const Shell& shell) {
    if (host.Window()) SDL_SetWindowAlwaysOnTop(host.Window(), shell.settings.displayMode.topMost ? SDL_TRUE : SDL_FALSE);
}

void ListDisplayModes(SdlHost& host, Shell& shell) {
    VideoModes& modes = shell.videoModes;
    modes.list.Clear();
    modes.directDraw = false;
    // The modes are those of the display the window is on; an error index from SDL (negative)
    // becomes display 0.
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
    // Only a full-screen target the host could enter counts as switched here; anything else falls
    // to the window path below.
    if (target->fullScreen && host.EnterFullScreen(target->mode.width, target->mode.height,
                                                   target->mode.bitsPerPixel, target->sizeMode, target->sizeX,
                                                   target->sizeY)) {
        modes.current = target->index;
        shell.display.fullScreen = true;
        // The bar shows over the picture only while the game is stopped.
        host.SetMenuBar(host.MenuBarHeight(), shell.console.machine.RunState != 1);
        return true;
    }
    // Reaching here with a full-screen target means it could not be set; either way the program
    // ends in the window at entry 0, whose size mode is applied again.
    bool failed = target->fullScreen;
    host.LeaveFullScreen();
    modes.current = 0;
    shell.display.fullScreen = false;
    const DisplayTarget window = *modes.Target(0);
    SetSizeMode(host, shell, window.sizeMode, window.sizeX, window.sizeY);
    if (failed) ShowStringMessage(shell.host, MessageKind::Error, kStrResolutionFailure);
    return !failed;
}

}  // namespace korvanta
