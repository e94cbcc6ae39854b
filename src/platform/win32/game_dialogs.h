// The Windows program's views of the dialogs a game brings: the movie
// dialog 157 in its two modes, and the board's barcode 145 and VS
// Unisystem 156 dialogs behind the host's requests.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"

namespace korvanta {

class Shell;

// Record or replay mode; OK starts the movie.
void RunMovieDialog(HWND owner, Shell& shell, bool record);
// The edit's text on OK, nothing on Cancel.
std::optional<std::string> EditBarcodeDialog(HWND owner, std::string_view text, const Host::BarcodeCheck& accept);
// The palette and DIP boxes on OK, nothing on Cancel.
std::optional<Host::VsDialogChoice> EditVsDialog(HWND owner, const Host::VsDialogChoice& current);

}  // namespace korvanta
