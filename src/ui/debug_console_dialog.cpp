/*
 * Adapts the DebugConsole's input and output to a dialog view. It caches a tab-expanded copy of
 * the output and records the output revision each consumer last saw.
 */
#include "ui/debug_console_dialog.h"

#include <utility>

namespace korvanta {

void DebugConsoleDialog::Run() {
    // The input is emptied before the console runs the line.
    std::string line = std::move(input);
    input.clear();
    console_.Enter(line);
}

const std::string& DebugConsoleDialog::PlainOutput() {
    // Rebuilt only when the console's revision changes; the starting UINT64_MAX forces the first
    // build. In "ab\tc", the tab at column 2 adds 6 spaces, so 'c' lands at column 8.
    if (plainRevision_ == console_.Revision()) return plain_;
    plainRevision_ = console_.Revision();
    constexpr size_t kTabStop = 8;
    plain_.clear();
    size_t column = 0;
    for (char c : console_.Output()) {
        if (c == '\r') continue;
        if (c == '\t') {
            plain_.append(kTabStop - column % kTabStop, ' ');
            column += kTabStop - column % kTabStop;
            continue;
        }
        plain_ += c;
        column = c == '\n' ? 0 : column + 1;
    }
    return plain_;
}

bool DebugConsoleDialog::TakeOutputChanged() {
    // Tracked apart from plainRevision_, so calling PlainOutput does not use up this signal.
    if (console_.Revision() == shownRevision_) return false;
    shownRevision_ = console_.Revision();
    return true;
}

}  // namespace korvanta
