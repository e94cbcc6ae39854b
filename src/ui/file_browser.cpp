/*
 * Keeps the state of a browser that draws its own file list: the constructor parses the
 * string-table filter text and picks a start folder, List reads the folder into sorted folder and
 * file names, and row numbers map to ".." then folders then files. Enter only marks the listing
 * stale and asks for a scroll to the top; Move and TypeAhead relist when it is stale. Click, Move
 * and TypeAhead change the selection and the name field, and Accept resolves the name into a path,
 * checks it and stores it in chosen.
 */
#include "ui/file_browser.h"

#include <algorithm>
#include <cctype>

#include "host/file_replace.h"
#include "host/host.h"
#include "text/strings.h"

namespace korvanta {
namespace fs = std::filesystem;

namespace {

// Compares only the first prefix.size() bytes, each through tolower, so "sm" matches "Smb.nes"; an
// empty prefix matches any text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

FileBrowser::FileBrowser(bool saving, uint32_t filterId, std::string extension, const std::string& startFolder,
                         std::string proposedName)
    : save(saving), defaultExtension(std::move(extension)), name(std::move(proposedName)) {
    // A filter id of 0, or one the string table lacks, gives an empty text and so no filters; the
    // "*.*" fallback keeps filters[filter] valid in List.
    const char* text = filterId ? GetString(filterId) : nullptr;
    filters = ParseFileFilter(text ? text : "");
    if (filters.empty()) filters.push_back({"*.*", {"*.*"}});
    std::error_code error;
    // The start folder is taken only when it is a directory; the error codes keep failures from
    // throwing, and a failed current_path leaves folder empty.
    folder = !startFolder.empty() && fs::is_directory(PathOf(startFolder), error) ? PathOf(startFolder)
                                                                                  : fs::current_path(error);
}

std::string FileBrowser::RowText(int row) const {
    // Row 0, and any negative row, is always the parent entry, bracketed like a folder.
    if (row <= 0) return "[..]";
    return IsFileRow(row) ? RowName(row) : "[" + RowName(row) + "]";
}

const std::string& FileBrowser::RowName(int row) const {
    static const std::string parent = "..";
    if (row <= 0) return parent;
    // Rows 1 to folders.size() index folders, and later rows index files after skipping the parent
    // row and the folders; with 3 folders, row 5 is files[1].
    return IsFileRow(row) ? files[row - 1 - folders.size()] : folders[row - 1];
}

void FileBrowser::List() {
    folders.clear();
    files.clear();
    std::error_code error;
    // The loop stops at the first iteration error, so an unreadable folder lists only what was
    // read before it; subfolders denied by permissions are skipped.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::string entry = Utf8Of(it->path().filename());
        std::error_code kindError;
        // An entry whose kind can't be read counts as a file and must then pass the filter;
        // folders are listed whatever the filter.
        if (it->is_directory(kindError)) {
            folders.push_back(entry);
        } else if (FilterMatches(filters[filter], entry)) {
            files.push_back(entry);
        }
    }
    // Sorted by byte value, so upper-case names come before lower-case ones.
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    listed = true;
    // Row numbers now point into the new listing, so a selection past its end is dropped.
    if (selected >= RowCount()) selected = -1;
}

// A new folder starts at its top with nothing typed or selected.
void FileBrowser::Enter(const fs::path& next) {
    // An empty path, which parent_path gives for a single relative name, keeps the current folder
    // but still resets the view.
    folder = next.empty() ? folder : next;
    name.clear();
    selected = -1;
    // Clearing listed defers reading the folder to the next List call.
    listed = false;
    scrollToTop = true;
}

void FileBrowser::Click(int row) {
    if (row <= 0) {
        Enter(folder.parent_path());
    } else if (!IsFileRow(row)) {
        Enter(folder / folders[row - 1]);
    } else {
        // A file row is only selected and its name copied into the field; Accept does the
        // choosing.
        selected = row;
        name = RowName(row);
    }
}

void FileBrowser::Move(int delta) {
    if (!listed) List();
    // With no selection, a forward move starts at row 0 and a backward one at the last row;
    // otherwise the step is clamped, e.g. row 2 plus 10 with 5 rows gives 4. The name field then
    // takes the row's name, ".." or a folder's name included.
    selected = std::clamp(selected < 0 ? (delta > 0 ? 0 : RowCount() - 1) : selected + delta, 0, RowCount() - 1);
    scrollToSelected = true;
    name = RowName(selected);
}

void FileBrowser::TypeAhead() {
    // Text with a slash is a path, not a row name, so it is left to Accept.
    if (name.empty() || name.find('/') != std::string::npos) return;
    if (!listed) List();
    // Starting at row 1 means ".." is never chosen; the first match in folder-then-file order
    // wins, and no match leaves the selection as it was.
    for (int row = 1; row < RowCount(); ++row) {
        if (StartsWithNoCase(RowName(row), name)) {
            selected = row;
            scrollToSelected = true;
            return;
        }
    }
}

bool FileBrowser::Accept(Host& host) {
    // Row 0 counts as a folder row here, since IsFileRow(0) is false, so a selected parent row is
    // entered too.
    if (name.empty()) {
        // Enter on a selected folder row enters it.
        if (selected >= 0 && !IsFileRow(selected)) Click(selected);
        return false;
    }
    if (name == "..") {
        Enter(folder.parent_path());
        return false;
    }
    // Relative names are taken against the shown folder.
    fs::path path = PathOf(name).is_absolute() ? PathOf(name) : folder / PathOf(name);
    std::error_code error;
    // Typed letters that name nothing stand for the row type-ahead chose.
    if (!save && !fs::exists(path, error) && selected > 0 && StartsWithNoCase(RowName(selected), name))
        path = folder / PathOf(RowName(selected));
    // A folder, typed or reached through type-ahead, is entered instead of returned, when saving
    // as well as opening.
    if (fs::is_directory(path, error)) {
        Enter(path);
        return false;
    }
    if (!save) {
        if (!fs::exists(path, error)) {
            ShowStringMessage(host, MessageKind::Error, kStrCouldNotOpenFile, Utf8Of(path).c_str());
            return false;
        }
    } else {
        // The default extension is added only when the file name has no dot; with "nes", "game"
        // becomes "game.nes" but "game.v2" stays.
        path = PathOf(WithDefaultExtension(Utf8Of(path), defaultExtension));
        // A save needs an existing parent folder; the file itself may be new.
        if (!fs::is_directory(path.parent_path(), error)) {
            ShowStringMessage(host, MessageKind::Error, kStrCouldNotOpenFile, Utf8Of(path).c_str());
            return false;
        }
        // An existing file is kept only when the question box returns true; otherwise the browser
        // stays open.
        if (fs::exists(path, error) &&
            !ShowStringMessage(host, MessageKind::Question, kStrOverwriteQuestion, Utf8Of(path).c_str()))
            return false;
    }
    // chosen is set only here, so it stays empty until a name passes every check.
    chosen = Utf8Of(path);
    return true;
}

}  // namespace korvanta
