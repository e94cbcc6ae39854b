// The video-mode dialog (155): the modes ("Window Mode" and the full-screen
// modes), the size mode and the check boxes of the selected mode, the eight
// display situations and the drawing-method boxes of the selected one. OK
// stores everything, writes "DisplayMode" and gives the mode to switch to.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "video/display_modes.h"

namespace korvanta {

enum VideoControl : int {
    kVideoModeList = 1550,
    kVideoSituationList = 1551,
    kVideoSizeGroup = 1552,
    kVideoSizeX1 = 1553,  // 1553-1556: the size modes 0-3
    kVideoSizeX2 = 1554,
    kVideoSizeMaximize = 1555,
    kVideoSizeCustom = 1556,
    kVideoSizeX = 1557,
    kVideoSizeY = 1558,
    kVideoBoot = 1559,
    kVideoFullDefault = 1560,
    kVideoSavePosition = 1561,
    kVideoTopMost = 1562,
    kVideoNoMessage = 1563,
    kVideoAutoSearch = 1564,
    kVideoMethodGroup = 1565,
    kVideoMethod0 = 1566,  // 1566-1570: the method flags 1, 2, 4, 8, 16
    kVideoModeLabel = 1571,
    kVideoSituationLabel = 1572,
};
inline constexpr int kVideoMethodCount = 5;

class VideoDialog {
public:
    // `modes` is the Display's full-screen list, `currentMode` its index now.
    VideoDialog(const DisplayModeSettings& settings, const FullScreenModeList& modes, bool directDraw,
                int currentMode, int currentSituation);

    // "Window Mode" and one "%ldx%ldx%ld" per mode, from the string table.
    std::vector<std::string> ModeTexts() const;
    // The eight situations' texts.
    static std::vector<std::string> SituationTexts();

    // The selected mode's size (window: "WinDrawSize", full screen:
    // "FullDrawSize") and custom size.
    int& SizeMode();
    int32_t& SizeX();
    int32_t& SizeY();
    bool FullScreenSelected() const { return selectedMode > 0; }

    // "Use bootup": the selected mode is "BootReso"; off boots in a window.
    bool Boot() const { return bootIndex_ == selectedMode; }
    void SetBoot(bool on) { bootIndex_ = on ? selectedMode : 0; }
    // "Default switching fullscreen": the selected full-screen mode is
    // "FullReso"; off makes it the first mode. Only for full-screen modes.
    bool FullDefault() const { return selectedMode > 0 && fullIndex_ == selectedMode; }
    bool FullDefaultEnabled() const { return selectedMode > 0; }
    void SetFullDefault(bool on);

    // Method box i (flag 1 << i) of the selected situation.
    static int32_t MethodFlag(int box) { return 1 << box; }
    bool MethodChecked(int box) const;
    bool MethodEnabled(int box) const;
    void SetMethod(int box, bool on);

    // OK: the values into `settings` ("BootReso"/"FullReso" from the list);
    // the caller writes them. Returns the selected mode index.
    int Ok(DisplayModeSettings& settings) const;

    int selectedMode = 0;
    int selectedSituation = 0;
    DisplayModeSettings draft;

private:
    const FullScreenModeList& modes_;
    bool directDraw_;
    int bootIndex_;
    int fullIndex_;
};

}  // namespace korvanta
