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

// The size commands: in a window its size with the size mode it stands for
// ("WinDrawSize": 0 x1, 1 x2, 2 maximised, 3 width x height); in full
// screen the picture's size there ("FullDrawSize").
void SetSizeMode(SdlHost& host, Shell& shell, int mode, int width = 0, int height = 0);
// 1, 2 or 3 times the picture as the size mode it stands for (x3 is custom).
void SetScaleMode(SdlHost& host, Shell& shell, int scale);
// At start: the place kept at the last close ("SavePosition"), the size
// mode (unless `scale` was given: 1-3 times the picture) and "TopMost".
void RestoreWindow(SdlHost& host, Shell& shell, int scale);
// At close: the window's size mode and place, as the next start takes them.
void RememberWindow(SdlHost& host, Shell& shell);
// "TopMost" as the settings have it.
void ApplyTopMost(SdlHost& host, const Shell& shell);

}  // namespace korvanta
