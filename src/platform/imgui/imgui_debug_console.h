// The debug console of the programs drawn with Dear ImGui: a window bound to
// the shell's DebugConsoleDialog, drawn beside the menus while the console
// is open. It does not pause the emulation by itself; the console's
// commands do.
#pragma once

namespace korvanta {

class DebugConsoleDialog;

// The width of the panel the console takes beside the picture.
inline constexpr int kDebugConsoleWidth = 480;

// Draws the window for this frame; the model runs what is entered. With a
// panel left of `panelLeft` it fills the panel; with -1 (full screen) it
// floats at the right of the screen, where the user may move and size it.
void DrawDebugConsoleWindow(DebugConsoleDialog& dialog, int languageId, int panelLeft);

}  // namespace korvanta
