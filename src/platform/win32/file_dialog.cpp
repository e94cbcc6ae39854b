/*
 * Shows the system's open or save dialog and returns the chosen path through Narrow, or an empty
 * string when the user cancels or the dialog fails. The filter comes from a string table entry
 * whose "~" separators become the zero characters the system expects. A proposed name and an
 * initial folder are passed when given.
 */
#include "platform/win32/file_dialog.h"

#include <commdlg.h>

#include "platform/win32/win32_text.h"
#include "text/strings.h"

namespace korvanta {
namespace {

// "~" separates the parts of a filter string; the system wants zero bytes.
std::wstring Filter(uint32_t id) {
    const char* text = GetString(id);
    std::wstring filter = Widen(text ? text : "");
    for (wchar_t& c : filter)
        if (c == L'~') c = L'\0';
    // The added zero ends the list: the system wants two zeros after the last part, and c_str
    // supplies the second.
    return filter + L'\0';
}

}  // namespace

std::string FileDialog(HWND owner, uint32_t filterId, const wchar_t* defaultExtension, bool save,
                       const std::string& initialFolder, const std::string& proposedName) {
    wchar_t name[MAX_PATH] = {};
    std::wstring proposed = Widen(proposedName);
    // A proposed name of MAX_PATH characters or more is dropped, so name always keeps its
    // terminating zero.
    if (proposed.size() < MAX_PATH) proposed.copy(name, proposed.size());
    std::wstring filter = filterId ? Filter(filterId) : std::wstring();
    std::wstring folder = Widen(initialFolder);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = defaultExtension;
    // Saving asks before overwriting an existing file; opening wants a file that exists.
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    // Cancelling and errors both give an empty string.
    return chosen ? Narrow(name) : std::string();
}

}  // namespace korvanta
