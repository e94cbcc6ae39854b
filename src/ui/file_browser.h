// The file browser of the programs that draw their own (Linux): a listing
// over std::filesystem with the Windows program's "~"-separated filters,
// moved through by mouse or keyboard. The panel that draws it is the host's.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/file_filter.h"

namespace korvanta {

class Host;

struct FileBrowser {
    // Starts in `startFolder` (else the working folder) with `proposedName`
    // in the name field.
    FileBrowser(bool save, uint32_t filterId, std::string defaultExtension, const std::string& startFolder,
                std::string proposedName = {});

    // The rows of the list: "[..]", then "[folder]"s, then files.
    int RowCount() const { return 1 + static_cast<int>(folders.size() + files.size()); }
    std::string RowText(int row) const;
    bool IsFileRow(int row) const { return row > static_cast<int>(folders.size()); }

    void List();
    // A click on a row: the parent or a folder is entered, a file chosen.
    void Click(int row);
    // The arrow keys (delta -1 or +1, or a page): the selection moves and a
    // file's name goes to the name field.
    void Move(int delta);
    // What the user typed in the name field: the first row whose name starts
    // with it (any case) is selected and shown; the field keeps the text.
    void TypeAhead();
    // OK (Enter): a folder typed or selected is entered; otherwise checks the
    // name (an open needs an existing file, a save asks before overwriting);
    // true when the browser may close.
    bool Accept(Host& host);

    bool save;
    std::vector<FileFilter> filters;
    int filter = 0;
    std::string defaultExtension;
    std::filesystem::path folder;
    std::string name;                         // the name field
    std::vector<std::string> folders, files;  // the current folder's listing
    bool listed = false;
    int selected = -1;            // the selected row, -1 none
    bool scrollToTop = true;      // a new folder is shown from its first row
    bool scrollToSelected = false;
    std::string chosen;  // the result; empty when cancelled

private:
    const std::string& RowName(int row) const;  // ".." or the entry's own name
    void Enter(const std::filesystem::path& next);
};

}  // namespace korvanta
