// The Windows program's views of the key dialog (119) with its joystick
// calibration (149), Create-NES (139), karaoke (146) and the Oekakids
// tablet (148), each a thin binding of a template to its portable model.
#pragma once
#include <windows.h>

#include <optional>

#include "mappers/board_links.h"

namespace korvanta {

class Shell;

// OK stores the keys and rebuilds the devices with the chosen connector.
INT_PTR ShowKeysDialog(HWND owner, Shell& shell);
// Creates an image from dumps; the new game runs when it opened.
INT_PTR ShowCreateNesDialog(HWND owner, Shell& shell);
std::optional<KaraokeSettings> ShowKaraokeDialog(HWND owner, const KaraokeSettings& current);
// The chosen mode (0 faithful, 1 easy) on OK.
std::optional<int> ShowTabletDialog(HWND owner, int mode);

}  // namespace korvanta
