// The Linux program's file dialog: a Dear ImGui browser over
// std::filesystem with the Windows program's "~"-separated filters.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/file_filter.h"

namespace korvanta {

class Host;

struct FileBrowser {
    FileBrowser(bool save, uint32_t filterId, std::string defaultExtension, const std::string& startFolder);

    bool save;
    std::vector<FileFilter> filters;
    int filter = 0;
    std::string defaultExtension;
    std::filesystem::path folder;
    std::string name;                      // the name field
    std::vector<std::string> folders, files;  // the current folder's listing
    bool listed = false;
    std::string chosen;                    // the result; empty when cancelled

    void List();
    // OK: checks the name (an open needs an existing file, a save asks
    // before overwriting); true when the browser may close.
    bool Accept(Host& host);
};

// Draws the browser; false once it is closed (OK or Cancel).
bool DrawFileBrowser(FileBrowser& browser, Host& host, int language);

}  // namespace korvanta
