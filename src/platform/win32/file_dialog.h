// The common open and save dialogs with the program's "~"-separated
// filter strings.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace korvanta {

// The chosen path, or "" when the user cancelled. `filterId` 0 offers no
// filter; `initialFolder` "" starts in the current folder; `proposedName`
// fills the name field.
std::string FileDialog(HWND owner, uint32_t filterId, const wchar_t* defaultExtension, bool save,
                       const std::string& initialFolder = {}, const std::string& proposedName = {});

}  // namespace korvanta
