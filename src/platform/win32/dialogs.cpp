/*
 * Runs modal and modeless dialogs through a fixed table of slots and sends each message to the
 * DialogBase object of the slot whose window it is. Opening takes a free slot and records its
 * index in creating, so that CommonDialogProc can bind the new window to the object during
 * WM_INITDIALOG; creating is cleared afterwards. A modal slot holds kModalMarker and is freed when
 * the dialog returns; a modeless one holds its window until WM_CLOSE or CloseDialog frees it.
 * RouteDialogMessage hands loop messages to open modeless dialogs, and the message boxes are
 * guarded by busy flags against re-entrance.
 */
#include "platform/win32/dialogs.h"

#include "platform/win32/language.h"
#include "platform/win32/win32_text.h"
#include "text/strings.h"

namespace korvanta {
namespace {

// Stored as a slot's creation so the slot counts as taken while a modal dialog runs and can be
// told apart from a modeless window.
HWND const kModalMarker = reinterpret_cast<HWND>(1);

HWND messageOwner = nullptr;
void (*leaveFullScreenHook)() = nullptr;
bool* modalFlag = nullptr;
bool messageBusy = false;
bool messageExBusy = false;

INT_PTR CALLBACK CommonDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogSlots& d = Dialogs();
    if (message == WM_INITDIALOG) {
        // A WM_INITDIALOG with no opening under way is left to the system.
        if (d.creating < 0) return FALSE;
        DialogSlot& slot = d.slots[d.creating];
        slot.dialog = window;
        slot.object->window = window;
        return slot.object->DialogProc(message, wParam, lParam);
    }
    // The slot's dialog is set only at WM_INITDIALOG, so messages arriving earlier match no slot
    // and get FALSE, the default handling.
    for (DialogSlot& slot : d.slots) {
        if (slot.dialog != window || !slot.object) continue;
        DialogBase* object = slot.object;
        if (message == WM_CLOSE) {
            object->DialogProc(message, wParam, lParam);
            // A modal dialog ends through its own box; a modeless one is
            // destroyed here and its slot freed.
            if (slot.creation == kModalMarker) {
                EndDialog(window, 0);
            } else {
                DestroyWindow(window);
                // The object pointer was copied out before the slot is reset, so it can still be
                // updated afterwards.
                slot = DialogSlot{};
                object->open = 0;
                object->window = nullptr;
            }
            return TRUE;
        }
        return object->DialogProc(message, wParam, lParam);
    }
    return FALSE;
}

// Returns the first slot with no creation, or -1 after showing string 2 in an ownerless box.
int FreeSlot() {
    DialogSlots& d = Dialogs();
    for (int i = 0; i < kDialogSlotCount; ++i)
        if (!d.slots[i].creation) return i;
    // No owner and the default caption, as the system shows it.
    const char* text = GetString(2);
    MessageBoxW(nullptr, Widen(text ? text : "").c_str(), nullptr, MB_OK);
    return -1;
}

const DLGTEMPLATE* Template(int id) {
    // Null when the resource is absent, which both openers turn into failure.
    return static_cast<const DLGTEMPLATE*>(LoadUiResource(RT_DIALOG, id));
}

// A box with the chosen language, the main window as owner, after leaving
// full screen, with the modal flag set while it shows.
int ShowBox(bool& busy, int busyAnswer, std::string_view caption, UINT style, std::string_view text) {
    // A message box runs its own message loop, in which code can ask for another box; that call
    // gets busyAnswer at once instead.
    if (busy) return busyAnswer;
    busy = true;
    if (leaveFullScreenHook) leaveFullScreenHook();
    // The previous flag value is put back afterwards, so a flag already set by someone else stays
    // set.
    bool wasModal = modalFlag ? *modalFlag : false;
    if (modalFlag) *modalFlag = true;
    // The language id is cut to the 16 bits MessageBoxExW takes.
    int answer = MessageBoxExW(messageOwner, Widen(text).c_str(), Widen(caption).c_str(), style,
                               static_cast<WORD>(CurrentLanguage()));
    if (modalFlag) *modalFlag = wasModal;
    busy = false;
    return answer;
}

}  // namespace

DialogSlots& Dialogs() {
    // Built on first use and shared by every caller.
    static DialogSlots slots;
    return slots;
}

INT_PTR OpenModal(DialogBase& dialog, int templateId, HWND owner) {
    int index = FreeSlot();
    if (index < 0) return 0;
    DialogSlots& d = Dialogs();
    dialog.open = 1;
    dialog.slot = index;
    // Must be set before the dialog is created: WM_INITDIALOG arrives inside
    // DialogBoxIndirectParamW and reads it.
    d.creating = index;
    d.slots[index] = DialogSlot{kModalMarker, nullptr, &dialog};
    const DLGTEMPLATE* resource = Template(templateId);
    INT_PTR result = resource ? DialogBoxIndirectParamW(GetModuleHandleW(nullptr), resource, owner, CommonDialogProc, 0)
                              : -1;
    // DialogBoxIndirectParamW returns only once the dialog has ended, so the slot is freed here
    // whatever the result.
    d.slots[index] = DialogSlot{};
    d.creating = -1;
    dialog.open = 0;
    dialog.window = nullptr;
    return result;
}

bool OpenModeless(DialogBase& dialog, int templateId, HWND owner) {
    // A dialog already open is not opened a second time.
    if (dialog.open) return false;
    int index = FreeSlot();
    if (index < 0) return false;
    DialogSlots& d = Dialogs();
    dialog.open = 1;
    dialog.slot = index;
    d.creating = index;
    // creation stays null until the window exists; WM_INITDIALOG still finds the slot through
    // creating.
    d.slots[index].object = &dialog;
    const DLGTEMPLATE* resource = Template(templateId);
    HWND window = resource ? CreateDialogIndirectParamW(GetModuleHandleW(nullptr), resource, owner, CommonDialogProc, 0)
                           : nullptr;
    // Cleared before the result is checked, so no later WM_INITDIALOG is bound to this slot.
    d.creating = -1;
    if (!window) {
        d.slots[index] = DialogSlot{};
        dialog.open = 0;
        return false;
    }
    // From here on the slot is taken and RouteDialogMessage serves the window.
    d.slots[index].creation = window;
    return true;
}

void CloseDialog(DialogBase& dialog) {
    if (!dialog.open || dialog.slot < 0) return;
    DialogSlot& slot = Dialogs().slots[dialog.slot];
    // A modal dialog is never closed from outside; only its own WM_CLOSE ends it.
    if (slot.creation == kModalMarker) return;
    if (slot.creation) DestroyWindow(slot.creation);
    slot = DialogSlot{};
    dialog.open = 0;
    dialog.window = nullptr;
}

bool RouteDialogMessage(MSG& message) {
    // IsWindow skips a slot whose window is gone while the slot is still taken.
    for (DialogSlot& slot : Dialogs().slots)
        if (slot.creation && slot.creation != kModalMarker && IsWindow(slot.creation) &&
            IsDialogMessageW(slot.creation, &message))
            return true;
    return false;
}

void SetMessageOwner(HWND owner, void (*leaveFullScreen)()) {
    messageOwner = owner;
    leaveFullScreenHook = leaveFullScreen;
}

void SetMessageModalFlag(bool* modal) { modalFlag = modal; }

int ShowMessage(std::string_view text) {
    const char* caption = GetString(98);
    return ShowBox(messageBusy, IDOK, caption ? caption : "", MB_OK, text);
}

int ShowMessageEx(std::string_view caption, UINT style, std::string_view text) {
    // Only the button part of the style decides the busy answer: MB_YESNO | MB_ICONQUESTION still
    // counts as a question.
    bool question = (style & MB_TYPEMASK) == MB_YESNO;
    return ShowBox(messageExBusy, question ? IDNO : IDOK, caption, style, text);
}

}  // namespace korvanta
