// The video-mode dialog (155) of the Windows program: a thin binding of
// template 155's controls to the portable model.
#pragma once
#include <windows.h>

#include "settings/settings.h"
#include "video/display_modes.h"

namespace korvanta {

// On OK the values go into `settings` and the file; returns the chosen mode
// index, or -1 when cancelled (or when the dialog could not open).
int ShowVideoDialog(HWND owner, const VideoModes& modes, DisplayModeSettings& settings, ProfileFile& profile);

}  // namespace korvanta
