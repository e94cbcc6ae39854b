// The Linux program's file dialog: the browser model drawn by Dear ImGui.
#pragma once
#include "ui/file_browser.h"

namespace korvanta {

class Host;

// Draws the browser; false once it is closed (OK or Cancel).
bool DrawFileBrowser(FileBrowser& browser, Host& host, int language);

}  // namespace korvanta
