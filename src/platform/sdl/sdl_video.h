// The Linux program's display modes: SDL's modes as the full-screen list
// (there is no DirectDraw here, so the method is always the renderer's own)
// and the switch between the window and full screen at a chosen mode.
#pragma once

namespace korvanta {

class SdlHost;
class Shell;

// Fills the shell's mode list and desktop depth from SDL's display modes.
void ListDisplayModes(SdlHost& host, Shell& shell);
// Goes to the window (index 0), full-screen mode index - 1, or with -1
// toggles. A mode that cannot be set leaves the program in the window with
// the resolution message. False when nothing was switched.
bool SwitchDisplayMode(SdlHost& host, Shell& shell, int index);

}  // namespace korvanta
