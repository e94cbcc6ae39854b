// The Display's choices that need no operating system: the eight display
// situations and their drawing methods, the full-screen mode list, which
// mode a switch goes to and with what method, and the window size kept at
// exit. The hosts carry out the choices with their own drawing calls.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace korvanta {

// Drawing-method flags (a "DrawMode" value); without kDrawDirectDraw the
// method is plain GDI. kDrawFullScreen is never stored.
enum DrawFlag : int32_t {
    kDrawDirectDraw = 1,
    kDrawVideoMemory = 2,   // draw directly into the primary surface
    kDrawSystemMemory = 4,  // off-screen buffer in system memory
    kDrawFlip = 8,
    kDrawOverlay = 16,
    kDrawFullScreen = 32,
};

// The best-method search's candidates in the order tried; a window starts
// at 0 (GDI), full screen at 1. The overlay is never tried.
inline constexpr std::array<int32_t, 5> kSearchCandidates{0, 3, 5, 1, 9};
inline constexpr int kSituationCount = 8;

// 0-3 window, 4-7 full screen; +2 for a depth other than 8 bits, +1 for a
// size mode other than x1.
int DisplaySituation(bool fullScreen, int bitsPerPixel, int sizeMode);

// A method as the rules allow it: full-screen situations always use
// DirectDraw; without DirectDraw nothing else; direct drawing excludes the
// buffer, flipping and the overlay; a system-memory buffer excludes
// flipping and the overlay.
int32_t NormaliseDrawMode(int32_t flags, bool fullScreenSituation);

// On an 8-bit screen the colour table goes into the hardware palette from
// this entry on, and every shown pixel is moved by it. The table has up to
// 132 colours (four palette sets and the overlay colours), more than the
// 128 entries from 128 up; entries 112-243 hold them all and stay clear of
// the 10 static colours at each end that a window must leave alone.
inline constexpr int kHardwarePaletteBase = 112;
inline constexpr uint8_t HardwarePaletteIndex(uint8_t value) { return static_cast<uint8_t>(value + kHardwarePaletteBase); }

// The full-screen modes: the reported modes at least 256 x 240, in
// reported order. Index 0 is the window, index k >= 1 the mode k - 1.
class FullScreenModeList {
public:
    static constexpr int kMinWidth = 256, kMinHeight = 240;

    void Clear() { modes_.clear(); }
    // Adds a reported mode; smaller ones (and repeats) are left out.
    void Add(const Resolution& mode);
    std::span<const Resolution> Modes() const { return modes_; }
    bool Empty() const { return modes_.empty(); }
    // Window plus modes.
    int IndexCount() const { return static_cast<int>(modes_.size()) + 1; }
    // The mode of a list index; none for the window or an index off the list.
    std::optional<Resolution> ModeAt(int index) const;
    // "BootReso" as an index: 0 (window) when empty or not in the list.
    int BootIndex(const DisplayModeSettings& settings) const;
    // "FullReso" as an index: a mode not in the list is the first mode;
    // 0 when the list is empty (there is no first mode).
    int FullIndex(const DisplayModeSettings& settings) const;

private:
    std::vector<Resolution> modes_;
};

// What a mode switch goes to.
struct DisplayTarget {
    int index = 0;  // 0 window, k >= 1 full-screen mode k - 1
    bool fullScreen = false;
    Resolution mode;  // the full-screen mode (width, height, depth)
    int situation = 0;
    int32_t flags = 0;  // the situation's method, with kDrawFullScreen in full screen
    int sizeMode = 0;
    int32_t sizeX = 0, sizeY = 0;  // custom size (size mode 3)
};

// The Display's mode state: the list, whether DirectDraw exists, the
// desktop's depth and the current index.
class VideoModes {
public:
    explicit VideoModes(DisplayModeSettings& settings) : settings_(settings) {}

    // The index a switch goes to: -1 is the toggle (full screen to the
    // window, the window to "FullReso"). None when there is no such mode
    // (an index off the list, or the toggle with an empty list).
    std::optional<int> Resolve(int index) const;
    bool FullScreenAvailable() const { return !list.Empty(); }
    // The target of a switch, with the situation's method and size mode;
    // none as for Resolve.
    std::optional<DisplayTarget> Target(int index) const;
    // Whether switching to `index` starts the best-method search:
    // "AutoDrawMode" on and the resulting situation not searched yet. Never
    // without DirectDraw, where there is nothing to choose between.
    bool SearchNeeded(int index) const;
    // The situation of the current mode.
    int CurrentSituation() const;

    FullScreenModeList list;
    bool directDraw = false;
    int desktopBits = 32;
    int current = 0;

private:
    DisplayModeSettings& settings_;
};

// The size of a window at exit as "WinDrawSize" (and its X/Y) stores it:
// 256 x 224 is 0, 512 x 448 is 1, a
// maximised window 2, anything else 3 with the client size. True when a
// value changed (the settings are then written). Only in a window, and only
// when "SavePosition" is on; a minimised window (no client area) changes
// nothing.
bool RememberWindowSize(DisplayModeSettings& settings, int clientWidth, int clientHeight, bool maximised);

}  // namespace korvanta
