/*
 * Writes the templates of two system dialogs, the language list and the About box, through one
 * TemplateWriter; each Begin is closed by End before the next template starts.
 */
#include "platform/win32/dialog_templates.h"
#include "ui/dialog_texts.h"

namespace korvanta {

void SystemDialogTemplates(TemplateWriter& out) {
    out.Begin(kDlgLanguage, 220, 120);
    // LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP
    out.Control("LISTBOX", "", 1067, 7, 7, 206, 86, 0x00A10001);
    // Ids 1 and 2 are the system's IDOK and IDCANCEL, so Enter presses the default button and Esc
    // the Cancel one.
    out.Control("DEFPUSHBUTTON", out.Text(kDlgCommon, kTextOk), 1, 106, 99, 50, 14);
    out.Control("PUSHBUTTON", out.Text(kDlgCommon, kTextCancel), 2, 163, 99, 50, 14);
    out.End();

    out.Begin(kDlgAbout, 220, 150);
    out.Control("LTEXT", "\"\"", 1068, 7, 7, 206, 10);
    // The credits, drawn by the dialog (SS_OWNERDRAW).
    out.ClassControl("\"\"", 1306, "Static", 0x0000000D, 7, 21, 206, 102);
    out.Control("DEFPUSHBUTTON", out.Text(kDlgCommon, kTextOk), 1, 163, 129, 50, 14);
    out.End();
}

}  // namespace korvanta
