// The dialogs of the programs drawn with Dear ImGui: panels bound to the
// portable dialog models, run modally through ImGuiUi.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"

namespace korvanta {

class ImGuiUi;
class Shell;

// A host's board dialogs (Host::EditBarcode and Host::ShowVsDialog), drawn
// once the user interface exists.
struct BoardDialogHooks {
    std::function<std::optional<std::string>(std::string_view, const Host::BarcodeCheck&)> barcodeDialog;
    std::function<std::optional<Host::VsDialogChoice>(const Host::VsDialogChoice&)> vsDialog;
};

// Opens the dialog of a menu command (sound, speed, property, ...); other
// commands do nothing.
void RunCommandDialog(ImGuiUi& ui, Shell& shell, int command);
// Whether the program has the dialog of a command.
bool HasCommandDialog(int command);
// Binds the board and device dialogs (barcode, VS Unisystem, karaoke) to
// the interface.
void BindBoardDialogs(ImGuiUi& ui, BoardDialogHooks& hooks, Shell& shell);
// The video-mode dialog (155): the mode to switch to on OK.
std::optional<int> RunVideoDialog(ImGuiUi& ui, Shell& shell);
// The Oekakids tablet's dialog: the chosen mode on OK.
std::optional<int> RunTabletDialog(ImGuiUi& ui, int mode);

}  // namespace korvanta
