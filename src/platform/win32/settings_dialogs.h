// The Windows program's views of the settings and game dialogs: sound 109,
// speed 111, save settings 134, property 150 and movie 157, each a thin
// binding of its template's controls to the portable model.
#pragma once
#include <windows.h>

namespace korvanta {

class Shell;

// Whether a menu command opens one of these dialogs.
bool HasSettingsDialog(int command);
// Runs the command's dialog modally over `owner`; the model applies OK.
void RunSettingsDialog(HWND owner, Shell& shell, int command);

}  // namespace korvanta
