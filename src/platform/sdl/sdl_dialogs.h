// The Linux program's dialogs: Dear ImGui panels bound to the portable
// dialog models, run modally through SdlUi.
#pragma once

namespace korvanta {

class SdlUi;
class Shell;

// Opens the dialog of a menu command (sound, speed, property, ...); other
// commands do nothing.
void RunCommandDialog(SdlUi& ui, Shell& shell, int command);
// Whether the program has the dialog of a command.
bool HasCommandDialog(int command);

}  // namespace korvanta
