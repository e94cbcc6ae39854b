// The Linux program's debug console window: a Dear ImGui window bound to
// the shell's DebugConsoleDialog, drawn beside the menus while the console
// is open. It does not pause the emulation by itself; the console's
// commands do.
#pragma once

namespace korvanta {

class DebugConsoleDialog;

// Draws the window for this frame; the model runs what is entered.
void DrawDebugConsoleWindow(DebugConsoleDialog& dialog, int languageId);

}  // namespace korvanta
