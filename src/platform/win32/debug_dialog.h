// The debug console's window (dialog 152): modeless, beside the main window,
// a view of the shell's DebugConsoleDialog.
#pragma once
#include <windows.h>

#include <string>

#include "platform/win32/dialogs.h"
#include "ui/debug_console_dialog.h"

namespace korvanta {

class DebugConsoleView final : public DialogBase {
public:
    explicit DebugConsoleView(DebugConsoleDialog& model) : model_(model) {}

    // After the menu's Debug command opened the console: creates the window
    // beside `owner`, or brings it to the front.
    void Show(HWND owner);
    // Follows the console: new output is shown and scrolled to, and the
    // window goes once "exit" has closed the console.
    void Refresh();
    // For tests: where the output control's text is written when the
    // window goes ("exit", or the program's end); empty for none.
    void DumpTo(std::string path) { dumpPath_ = std::move(path); }
    // Closes the window with the program.
    void Close();

    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowOutput();
    void Dump() const;

    DebugConsoleDialog& model_;
    std::string dumpPath_;
};

}  // namespace korvanta
