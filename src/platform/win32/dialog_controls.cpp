/*
 * Routes a bound dialog's messages to its virtual hooks, and gives the views small helpers that
 * read and write controls by ID, passing UTF-8 text through Widen and Narrow. Opening runs
 * Prepare, then InitControls, then shows the window. OK runs Accept and, only when that passes,
 * Apply, then ends the dialog with 1. Cancel runs Cancelled and ends it with 0.
 */
#include "platform/win32/dialog_controls.h"

#include <commctrl.h>

#include "platform/win32/win32_text.h"

namespace korvanta {

INT_PTR BoundDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            // Prepare's result becomes the WM_INITDIALOG result: TRUE lets Windows focus the first
            // tab stop, and false keeps the focus Prepare set itself.
            bool defaultFocus = Prepare();
            InitControls();
            ShowWindow(window, SW_SHOWDEFAULT);
            return defaultFocus;
        }
        // The close box: the common procedure ends the dialog with 0.
        case WM_CLOSE: Cancelled(); return TRUE;
        case WM_NOTIFY: return Notify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                // A refused OK still returns TRUE, so the press counts as handled and the dialog
                // stays open.
                if (!Accept()) return TRUE;
                Apply();
                EndDialog(window, 1);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                Cancelled();
                EndDialog(window, 0);
                return TRUE;
            }
            return Command(wParam);
        default: return FALSE;
    }
}

void UseCommonControls() {
    static bool done = false;
    if (done) return;
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES | ICC_TAB_CLASSES};
    // done is set only when registration succeeds, so a failed registration is tried again on the
    // next call.
    done = InitCommonControlsEx(&classes) != FALSE;
}

void SetCheck(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void SetControlText(HWND dialog, int id, std::string_view text) { SetDlgItemTextW(dialog, id, Widen(text).c_str()); }

std::string ControlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    int length = control ? GetWindowTextLengthW(control) : 0;
    // The buffer has room for the terminator GetWindowTextW writes: "abc" gives length 3, a buffer
    // of 4, then a resize to 3. A missing control or an empty text yields an empty string.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    if (length > 0) GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return Narrow(text);
}

void EnableControl(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

void ShowControl(HWND dialog, int id, bool shown) { ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE); }

void FillCombo(HWND dialog, int id, const std::vector<std::string>& items, int selected) {
    // Resetting first keeps a refill from appending to the old items; a selected value of -1
    // leaves nothing chosen.
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
        SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int ComboSelection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

void FillListBox(HWND dialog, int id, const std::vector<std::string>& items, int selected) {
    SendDlgItemMessageW(dialog, id, LB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
        SendDlgItemMessageW(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
    SendDlgItemMessageW(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int ListBoxSelection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, LB_GETCURSEL, 0, 0));
}

void SetTrackbar(HWND dialog, int id, int low, int high, int step, int value) {
    // For example, 0..100 with step 10 gives ticks every 10 and page moves of 10; only the final
    // TBM_SETPOS redraws.
    SendDlgItemMessageW(dialog, id, TBM_SETRANGE, FALSE, MAKELPARAM(low, high));
    SendDlgItemMessageW(dialog, id, TBM_SETTICFREQ, static_cast<WPARAM>(step), 0);
    SendDlgItemMessageW(dialog, id, TBM_SETPAGESIZE, 0, step);
    SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, value);
}

int TrackbarValue(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0)); }

}  // namespace korvanta
