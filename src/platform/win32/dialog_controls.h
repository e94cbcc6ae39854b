// Reading and writing the controls of a dialog in the program's UTF-8
// texts and plain values, for the procedures that bind them to models.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/dialogs.h"

namespace korvanta {

// A dialog bound to a model, with the program's conventions: on opening
// the lists are filled, the controls take the model's values and the
// dialog shows itself; OK applies and ends with 1, Cancel and the close box
// end with 0 after `Cancelled`.
class BoundDialog : public DialogBase {
public:
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) final;

protected:
    // Lists and limits before `InitControls`; false when it set the focus.
    virtual bool Prepare() { return true; }
    // OK: false keeps the dialog open (the view said why); then the
    // controls' values into the model and the model's apply.
    virtual bool Accept() { return true; }
    virtual void Apply() {}
    virtual void Cancelled() {}
    // Other commands (wParam as WM_COMMAND gives it) and notifications.
    virtual bool Command(WPARAM wParam) {
        (void)wParam;
        return false;
    }
    virtual bool Notify(const NMHDR& header) {
        (void)header;
        return false;
    }
};

// Registers the trackbar and tab classes the templates use (once).
void UseCommonControls();

void SetCheck(HWND dialog, int id, bool on);
bool Checked(HWND dialog, int id);
void SetControlText(HWND dialog, int id, std::string_view text);
std::string ControlText(HWND dialog, int id);
void EnableControl(HWND dialog, int id, bool on);
void ShowControl(HWND dialog, int id, bool shown);

// A drop-down list filled with `items`, `selected` chosen (-1: none).
void FillCombo(HWND dialog, int id, const std::vector<std::string>& items, int selected);
int ComboSelection(HWND dialog, int id);
// The same for a list box.
void FillListBox(HWND dialog, int id, const std::vector<std::string>& items, int selected);
int ListBoxSelection(HWND dialog, int id);

// A trackbar over low..high with ticks and pages every `step`.
void SetTrackbar(HWND dialog, int id, int low, int high, int step, int value);
int TrackbarValue(HWND dialog, int id);

}  // namespace korvanta
