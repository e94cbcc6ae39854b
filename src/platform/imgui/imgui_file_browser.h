// The file dialog of the programs drawn with Dear ImGui: the browser model.
#pragma once
#include "ui/file_browser.h"

namespace korvanta {

class Host;

// Draws the browser; false once it is closed (OK or Cancel).
bool DrawFileBrowser(FileBrowser& browser, Host& host, int language);

}  // namespace korvanta
