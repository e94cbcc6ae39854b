// The Linux program's dialogs: Dear ImGui panels bound to the portable
// dialog models, run modally through SdlUi.
#pragma once
#include <optional>

namespace korvanta {

class SdlHost;
class SdlUi;
class Shell;

// Opens the dialog of a menu command (sound, speed, property, ...); other
// commands do nothing.
void RunCommandDialog(SdlUi& ui, Shell& shell, int command);
// Whether the program has the dialog of a command.
bool HasCommandDialog(int command);
// Binds the board and device dialogs (barcode, VS Unisystem, karaoke) to
// the interface.
void BindBoardDialogs(SdlUi& ui, SdlHost& host, Shell& shell);
// The video-mode dialog (155): the mode to switch to on OK.
std::optional<int> RunVideoDialog(SdlUi& ui, Shell& shell);
// The Oekakids tablet's dialog: the chosen mode on OK.
std::optional<int> RunTabletDialog(SdlUi& ui, int mode);

}  // namespace korvanta
