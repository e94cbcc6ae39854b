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

// A host whose board dialogs (barcode, VS Unisystem) are drawn by the user
// interface once it exists.
class BoardDialogHost : public Host {
public:
    std::optional<std::string> EditBarcode(std::string_view text, const BarcodeCheck& accept) override {
        return barcodeDialog ? barcodeDialog(text, accept) : std::nullopt;
    }
    std::optional<VsDialogChoice> ShowVsDialog(const VsDialogChoice& current) override {
        return vsDialog ? vsDialog(current) : std::nullopt;
    }
    std::function<std::optional<std::string>(std::string_view, const BarcodeCheck&)> barcodeDialog;
    std::function<std::optional<VsDialogChoice>(const VsDialogChoice&)> vsDialog;
};

// Opens the dialog of a menu command (sound, speed, property, ...); other
// commands do nothing.
void RunCommandDialog(ImGuiUi& ui, Shell& shell, int command);
// Whether the program has the dialog of a command.
bool HasCommandDialog(int command);
// Binds the board and device dialogs (barcode, VS Unisystem, karaoke) to
// the interface.
void BindBoardDialogs(ImGuiUi& ui, BoardDialogHost& host, Shell& shell);
// The video-mode dialog (155): the mode to switch to on OK.
std::optional<int> RunVideoDialog(ImGuiUi& ui, Shell& shell);
// The Oekakids tablet's dialog: the chosen mode on OK.
std::optional<int> RunTabletDialog(ImGuiUi& ui, int mode);

}  // namespace korvanta
