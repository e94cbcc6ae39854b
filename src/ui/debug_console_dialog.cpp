#include "ui/debug_console_dialog.h"

#include <utility>

namespace korvanta {

void DebugConsoleDialog::Run() {
    std::string line = std::move(input);
    input.clear();
    console_.Enter(line);
}

bool DebugConsoleDialog::TakeOutputChanged() {
    if (console_.Revision() == shownRevision_) return false;
    shownRevision_ = console_.Revision();
    return true;
}

}  // namespace korvanta
