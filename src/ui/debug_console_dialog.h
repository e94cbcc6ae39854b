// Dialog 152, the debug console window, as both desktop programs show it:
// the output (edit 1315, read-only), the input (edit 1316) and the run
// button (1317, the default button, so Enter runs the line). The Win32
// dialog procedure and the Dear ImGui window bind to this model and keep
// nothing of their own; the commands are the DebugConsole's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "debug/debug_console.h"

namespace korvanta {

class DebugConsoleDialog {
public:
    static constexpr int kDialogId = 152;
    static constexpr int kOutputControl = 1315;
    static constexpr int kInputControl = 1316;
    static constexpr int kRunButton = 1317;
    // The input holds at most this many characters.
    static constexpr size_t kInputLimit = DebugConsole::kMaxInput;

    explicit DebugConsoleDialog(DebugConsole& console) : console_(console) {}

    // The window exists while the console is open: the menu's Debug command
    // opens it, "exit" closes it. Its close box does nothing.
    bool Shown() const { return console_.IsOpen(); }

    // The input's text, as the view edits it.
    std::string input;
    // The run button (Enter): clears the input, then runs its line.
    void Run();

    // The output as the edit control shows it (CR LF line ends; a view that
    // draws text itself skips the CRs).
    const std::string& Output() const { return console_.Output(); }
    // The output for a view that draws text itself: LF line ends and tabs
    // expanded to stops every 8 columns, as the edit control shows them.
    const std::string& PlainOutput();
    // True once after each change of the output: the view then sets its
    // text and scrolls to the end.
    bool TakeOutputChanged();

    // Where the window opens: its left edge at the main window's right edge,
    // its top at the main window's top; it keeps its own size.
    struct Position {
        int x = 0, y = 0;
    };
    static Position PlaceBeside(int mainRight, int mainTop) { return {mainRight, mainTop}; }

private:
    DebugConsole& console_;
    uint64_t shownRevision_ = 0;
    std::string plain_;
    uint64_t plainRevision_ = UINT64_MAX;
};

}  // namespace korvanta
