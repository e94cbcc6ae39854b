/*
 * Keeps a working copy of the display settings for the video-mode dialog and edits it through the
 * selected mode and situation. The size accessors point into the window or full-screen fields
 * depending on the mode. The method boxes edit the selected situation's draw-mode flags under
 * NormaliseDrawMode's rules. Boot and full-screen defaults are held as list indices until Ok turns
 * them back into resolution texts. Nothing reaches the caller's settings before Ok.
 */
#include "ui/video_dialog.h"

#include "text/strings.h"

namespace korvanta {

// A current mode or situation off its range falls back to 0, which is the window or the first
// situation.
VideoDialog::VideoDialog(const DisplayModeSettings& settings, const FullScreenModeList& modes, bool directDraw,
                         int currentMode, int currentSituation)
    : selectedMode(currentMode >= 0 && currentMode < modes.IndexCount() ? currentMode : 0),
      selectedSituation(currentSituation >= 0 && currentSituation < kSituationCount ? currentSituation : 0),
      draft(settings),
      modes_(modes),
      directDraw_(directDraw),
      bootIndex_(modes.BootIndex(settings)),
      fullIndex_(modes.FullIndex(settings)) {
    // Every stored method is normalised at once, with situations 4-7 treated as full screen, so
    // the boxes start from a state the rules allow.
    for (int s = 0; s < kSituationCount; ++s)
        draft.drawMode[static_cast<size_t>(s)] = NormaliseDrawMode(draft.drawMode[static_cast<size_t>(s)], s >= 4);
}

std::vector<std::string> VideoDialog::ModeTexts() const {
    const char* window = GetString(kStrWindowMode);
    std::vector<std::string> texts{window ? window : ""};
    for (const Resolution& mode : modes_.Modes())
        texts.push_back(FormatString(kStrModeFormat, static_cast<long>(mode.width), static_cast<long>(mode.height),
                                     static_cast<long>(mode.bitsPerPixel)));
    return texts;
}

std::vector<std::string> VideoDialog::SituationTexts() {
    std::vector<std::string> texts;
    for (int s = 0; s < kSituationCount; ++s) {
        const char* text = GetString(kStrSituationNames + static_cast<uint32_t>(s));
        texts.emplace_back(text ? text : "");
    }
    return texts;
}

int& VideoDialog::SizeMode() { return FullScreenSelected() ? draft.fullDrawSize : draft.winDrawSize; }
int32_t& VideoDialog::SizeX() { return FullScreenSelected() ? draft.fullDrawSizeX : draft.winDrawSizeX; }
int32_t& VideoDialog::SizeY() { return FullScreenSelected() ? draft.fullDrawSizeY : draft.winDrawSizeY; }

void VideoDialog::SetFullDefault(bool on) {
    // With the window selected there is nothing to set. Turning the box off makes index 1, the
    // first full-screen mode, the default.
    if (selectedMode <= 0) return;
    fullIndex_ = on ? selectedMode : 1;
}

bool VideoDialog::MethodChecked(int box) const {
    return (draft.drawMode[static_cast<size_t>(selectedSituation)] & MethodFlag(box)) != 0;
}

bool VideoDialog::MethodEnabled(int box) const {
    if (!directDraw_) return false;
    int32_t flags = draft.drawMode[static_cast<size_t>(selectedSituation)];
    // Box 0 (DirectDraw itself) is enabled only in window situations, because full screen forces
    // it. Video memory needs DirectDraw. System memory needs DirectDraw without video memory. Flip
    // and overlay need DirectDraw and neither memory flag.
    switch (MethodFlag(box)) {
        case kDrawDirectDraw: return selectedSituation < 4;
        case kDrawVideoMemory: return (flags & kDrawDirectDraw) != 0;
        case kDrawSystemMemory: return (flags & kDrawDirectDraw) && !(flags & kDrawVideoMemory);
        default: return (flags & kDrawDirectDraw) && !(flags & (kDrawVideoMemory | kDrawSystemMemory));
    }
}

void VideoDialog::SetMethod(int box, bool on) {
    if (!MethodEnabled(box)) return;
    int32_t& flags = draft.drawMode[static_cast<size_t>(selectedSituation)];
    flags = on ? flags | MethodFlag(box) : flags & ~MethodFlag(box);
    // Normalising after the toggle removes what the new flag excludes: checking video memory on
    // 1|4|8 gives 1|2|4|8, which becomes 1|2.
    flags = NormaliseDrawMode(flags, selectedSituation >= 4);
}

int VideoDialog::Ok(DisplayModeSettings& settings) const {
    settings = draft;
    settings.bootReso = BootResoText(bootIndex_, modes_.Modes());
    // fullIndex_ counts the window as 0, so minus 1 gives the position in the mode vector; it is
    // -1 when the list is empty.
    settings.fullReso = FullResoText(fullIndex_ - 1, modes_.Modes());
    return selectedMode;
}

}  // namespace korvanta
