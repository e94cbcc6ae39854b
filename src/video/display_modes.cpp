/*
 * Makes display-mode decisions without the operating system: a mode's situation, the allowed
 * method flags, the listed full-screen modes, where a switch lands with what method and size, and
 * the window size stored at exit. VideoModes reads the settings it holds by reference on every
 * query, so Target, SearchNeeded and CurrentSituation see later edits. Indices are read against
 * the list as currently filled.
 */
#include "video/display_modes.h"

#include <algorithm>

namespace korvanta {
namespace {

// A stored size mode out of the range 0-3 counts as x1.
int SizeModeOf(int32_t stored) { return stored >= 0 && stored <= 3 ? stored : 0; }

}  // namespace

int DisplaySituation(bool fullScreen, int bitsPerPixel, int sizeMode) {
    // Full screen at 16 bits with size x2 gives 4 + 2 + 1 = 7. An 8-bit window at x1 gives 0.
    return (fullScreen ? 4 : 0) + (bitsPerPixel != 8 ? 2 : 0) + (sizeMode != 0 ? 1 : 0);
}

int32_t NormaliseDrawMode(int32_t flags, bool fullScreenSituation) {
    // Unknown bits, kDrawFullScreen among them, are dropped first. In full screen, 4|8 becomes
    // 1|4|8 and then 1|4. In a window, 2 alone has no DirectDraw and gives 0.
    flags &= kDrawDirectDraw | kDrawVideoMemory | kDrawSystemMemory | kDrawFlip | kDrawOverlay;
    if (fullScreenSituation) flags |= kDrawDirectDraw;
    if (!(flags & kDrawDirectDraw)) return 0;
    if (flags & kDrawVideoMemory) flags &= ~(kDrawSystemMemory | kDrawFlip | kDrawOverlay);
    if (flags & kDrawSystemMemory) flags &= ~(kDrawFlip | kDrawOverlay);
    return flags;
}

void FullScreenModeList::Add(const Resolution& mode) {
    if (mode.width < kMinWidth || mode.height < kMinHeight) return;
    // Repeats are found by Resolution equality, so each mode keeps the place of its first report.
    if (std::find(modes_.begin(), modes_.end(), mode) != modes_.end()) return;
    modes_.push_back(mode);
}

std::optional<Resolution> FullScreenModeList::ModeAt(int index) const {
    if (index < 1 || index > static_cast<int>(modes_.size())) return std::nullopt;
    // List index k is vector element k - 1.
    return modes_[static_cast<size_t>(index - 1)];
}

int FullScreenModeList::BootIndex(const DisplayModeSettings& settings) const {
    return BootResoChoice(settings.bootReso, modes_);
}

int FullScreenModeList::FullIndex(const DisplayModeSettings& settings) const {
    // FullResoChoice's vector position is shifted by one into a list index.
    return modes_.empty() ? 0 : FullResoChoice(settings.fullReso, modes_) + 1;
}

std::optional<int> VideoModes::Resolve(int index) const {
    if (index == -1) {
        // The toggle goes from full screen to the window, and from the window to "FullReso", with
        // no result when the list is empty.
        if (current != 0) return 0;
        int full = list.FullIndex(settings_);
        return full > 0 ? std::optional<int>(full) : std::nullopt;
    }
    if (index < 0 || index >= list.IndexCount()) return std::nullopt;
    return index;
}

std::optional<DisplayTarget> VideoModes::Target(int index) const {
    std::optional<int> resolved = Resolve(index);
    if (!resolved) return std::nullopt;
    DisplayTarget target;
    target.index = *resolved;
    // Index 0 has no mode, so it takes the window branch, and its depth is the desktop's.
    if (std::optional<Resolution> mode = list.ModeAt(target.index)) {
        target.fullScreen = true;
        target.mode = *mode;
        target.sizeMode = SizeModeOf(settings_.fullDrawSize);
        target.sizeX = settings_.fullDrawSizeX;
        target.sizeY = settings_.fullDrawSizeY;
    } else {
        target.sizeMode = SizeModeOf(settings_.winDrawSize);
        target.sizeX = settings_.winDrawSizeX;
        target.sizeY = settings_.winDrawSizeY;
    }
    int bits = target.fullScreen ? target.mode.bitsPerPixel : desktopBits;
    target.situation = DisplaySituation(target.fullScreen, bits, target.sizeMode);
    // Without DirectDraw the flags are 0 (GDI), and full screen then carries only kDrawFullScreen.
    // Example: a 16-bit mode with FullDrawSize 1 is situation 7, so its flags are drawMode[7]
    // normalised, plus 32.
    target.flags = directDraw ? NormaliseDrawMode(settings_.drawMode[static_cast<size_t>(target.situation)],
                                                  target.fullScreen)
                              : 0;
    if (target.fullScreen) target.flags |= kDrawFullScreen;
    return target;
}

bool VideoModes::SearchNeeded(int index) const {
    std::optional<DisplayTarget> target = Target(index);
    // A checkMode of 0 marks a situation not searched yet; DrawSearch::Finish sets it to 1.
    return target && directDraw && settings_.autoDrawMode &&
           settings_.checkMode[static_cast<size_t>(target->situation)] == 0;
}

int VideoModes::CurrentSituation() const {
    std::optional<DisplayTarget> target = Target(current);
    // When current is off the list, the window's situation is taken from the desktop depth.
    return target ? target->situation : DisplaySituation(false, desktopBits, SizeModeOf(settings_.winDrawSize));
}

bool RememberWindowSize(DisplayModeSettings& settings, int clientWidth, int clientHeight, bool maximised) {
    // A minimised window has no client area: the size it had stays.
    if (!settings.savePosition || clientWidth <= 0 || clientHeight <= 0) return false;
    DisplayModeSettings before = settings;
    // The exact sizes are tested before maximised, so a maximised 512 x 448 window stores 1. Only
    // case 3 overwrites the custom X and Y; the other cases keep them.
    if (clientWidth == 256 && clientHeight == 224) {
        settings.winDrawSize = 0;
    } else if (clientWidth == 512 && clientHeight == 448) {
        settings.winDrawSize = 1;
    } else if (maximised) {
        settings.winDrawSize = 2;
    } else {
        settings.winDrawSize = 3;
        settings.winDrawSizeX = clientWidth;
        settings.winDrawSizeY = clientHeight;
    }
    // Only these three fields can change here.
    return settings.winDrawSize != before.winDrawSize || settings.winDrawSizeX != before.winDrawSizeX ||
           settings.winDrawSizeY != before.winDrawSizeY;
}

}  // namespace korvanta
