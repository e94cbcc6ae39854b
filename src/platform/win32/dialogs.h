// The dialog framework: DialogBase, the eight DialogSlots the message loop
// serves, modal and modeless opening from templates of the chosen language,
// and the message boxes with their busy flags.
#pragma once
#include <windows.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace korvanta {

class DialogBase {
public:
    virtual ~DialogBase() = default;
    // Copies the object's values into the controls.
    virtual void InitControls() {}
    // The dialog's handler; the result as a dialog procedure returns it.
    virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    int32_t open = 0;  // 1 while the dialog exists
    int32_t slot = -1;
    HWND window = nullptr;
};

inline constexpr int kDialogSlotCount = 8;

struct DialogSlot {
    HWND creation = nullptr;  // null: free; kModalMarker while a modal dialog runs
    HWND dialog = nullptr;    // learnt when the dialog initialises
    DialogBase* object = nullptr;
};

struct DialogSlots {
    std::array<DialogSlot, kDialogSlotCount> slots{};
    int creating = -1;
};

DialogSlots& Dialogs();

// The dialog's end code; 0 when no slot was free, -1 when the template is
// missing.
INT_PTR OpenModal(DialogBase& dialog, int templateId, HWND owner);
bool OpenModeless(DialogBase& dialog, int templateId, HWND owner);
void CloseDialog(DialogBase& dialog);
// Offers a message to the open modeless dialogs; true when one took it.
bool RouteDialogMessage(MSG& message);

// The main window that owns message boxes, and the hook that leaves full
// screen before one is shown.
void SetMessageOwner(HWND owner, void (*leaveFullScreen)());

// A message box with caption string 98 and an OK button. While one is
// showing, another call returns IDOK at once without showing anything.
int ShowMessage(std::string_view text);
// A message box with a caption and a style (MB_OK, MB_YESNO, icons). While
// one is showing another returns at once: IDNO for a question (a busy
// Yes/No must not count as Yes), IDOK otherwise.
int ShowMessageEx(std::string_view caption, UINT style, std::string_view text);

// The frame driver's modal flag, set around every box shown so that no
// tick runs the machine while it is open.
void SetMessageModalFlag(bool* modal);

}  // namespace korvanta
