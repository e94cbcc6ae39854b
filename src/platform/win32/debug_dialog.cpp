/*
 * Runs the debug console's modeless Win32 window as a view of a DebugConsoleDialog model. Show
 * creates the window beside its owner, or raises it when it is already open. DialogProc passes
 * each entered line to the model and runs it. Refresh copies new output into the output control
 * and closes the window once the model is no longer shown. Close can first write the output text
 * to a file. The model's output-changed flag is consumed here, so whichever call takes it must
 * also redraw the output.
 */
#include "platform/win32/debug_dialog.h"

#include <fstream>
#include <vector>

#include "platform/win32/win32_text.h"

namespace korvanta {

void DebugConsoleView::Show(HWND owner) {
    // Already open: bring it forward and catch up with any output made meanwhile.
    if (open && window) {
        SetForegroundWindow(window);
        Refresh();
        return;
    }
    // If the dialog cannot be created, nothing further happens.
    if (!OpenModeless(*this, DebugConsoleDialog::kDialogId, owner)) return;
    RECT main{};
    GetWindowRect(owner, &main);
    // The position comes from the owner's right and top edges, so the console opens against the
    // main window's top-right corner.
    DebugConsoleDialog::Position at = DebugConsoleDialog::PlaceBeside(main.right, main.top);
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Clears the flag because the whole output is shown next; otherwise the next Refresh would set
    // the same text again.
    model_.TakeOutputChanged();
    ShowOutput();
    ShowWindow(window, SW_SHOW);
    SetFocus(GetDlgItem(window, DebugConsoleDialog::kInputControl));
}

void DebugConsoleView::Refresh() {
    if (!open || !window) return;
    if (model_.TakeOutputChanged()) ShowOutput();
    // The model stops being shown after "exit", so the window follows it.
    if (!model_.Shown()) Close();
}

void DebugConsoleView::ShowOutput() {
    HWND output = GetDlgItem(window, DebugConsoleDialog::kOutputControl);
    SetWindowTextW(output, Widen(model_.Output()).c_str());
    // Putting the caret at the end and scrolling to it keeps the newest output in view.
    int end = GetWindowTextLengthW(output);
    SendMessageW(output, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
    SendMessageW(output, EM_SCROLLCARET, 0, 0);
}

void DebugConsoleView::Close() {
    if (!open || !window) return;
    // Dump reads the text from the output control, so it must run while the window still exists.
    Dump();
    CloseDialog(*this);
}

void DebugConsoleView::Dump() const {
    if (dumpPath_.empty()) return;
    HWND output = GetDlgItem(window, DebugConsoleDialog::kOutputControl);
    // The extra element leaves room for the terminating null.
    std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(output)) + 1);
    GetWindowTextW(output, text.data(), static_cast<int>(text.size()));
    std::ofstream(Widen(dumpPath_).c_str(), std::ios::binary) << Narrow(text.data());
}

INT_PTR DebugConsoleView::DialogProc(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            SendDlgItemMessageW(window, DebugConsoleDialog::kInputControl, EM_LIMITTEXT,
                                DebugConsoleDialog::kInputLimit, 0);
            // Disassembly lines up in columns only in a fixed-pitch font.
            SendDlgItemMessageW(window, DebugConsoleDialog::kOutputControl, WM_SETFONT,
                                reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
            // Makes Run the default button, so Enter in the input runs the line.
            SendMessageW(window, DM_SETDEFID, DebugConsoleDialog::kRunButton, 0);
            return TRUE;
        case WM_COMMAND: {
            int id = LOWORD(wParam);
            // Enter in the input reaches the dialog as its default button.
            if (id != DebugConsoleDialog::kRunButton && id != IDOK) return FALSE;
            HWND input = GetDlgItem(window, DebugConsoleDialog::kInputControl);
            // One more than the input's EM_LIMITTEXT, so the longest allowed line fits with its
            // null.
            std::vector<wchar_t> text(DebugConsoleDialog::kInputLimit + 1);
            GetWindowTextW(input, text.data(), static_cast<int>(text.size()));
            // The input is cleared before running, ready for the next line.
            SetWindowTextW(input, L"");
            model_.input = Narrow(text.data());
            model_.Run();
            // Shows what the command printed and closes the window if the command was "exit".
            Refresh();
            return TRUE;
        }
        default: return FALSE;
    }
}

}  // namespace korvanta
