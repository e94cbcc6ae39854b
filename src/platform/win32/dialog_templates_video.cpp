/*
 * Lays out the video settings dialog, 330 by 236 dialog units, as one template. The left column
 * holds the mode list, the window size radio group with custom width and height fields, and a
 * column of option check boxes. The right column holds the display situation list and a group of
 * method check boxes. Each control's text comes from the video dialog's texts, keyed by the
 * control's own id through the lambda t. OkCancel places OK and Cancel from the dialog's size
 * before End closes the template.
 */
#include "platform/win32/dialog_templates.h"
#include "ui/dialog_texts.h"
#include "ui/video_dialog.h"

namespace korvanta {

void VideoDialogTemplates(TemplateWriter& out) {
    constexpr int kWidth = 330, kHeight = 236;
    constexpr uint32_t kList = 0x00A10001;  // LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP
    auto t = [&](int control) { return out.Text(kDlgVideo, control); };
    out.Begin(kDlgVideo, kWidth, kHeight);

    // The modes, and what belongs to the selected one.
    out.Control("LTEXT", t(kVideoModeLabel), -1, 7, 7, 150, 9);
    out.Control("LISTBOX", "", kVideoModeList, 7, 17, 150, 62, kList);
    out.Control("GROUPBOX", t(kVideoSizeGroup), kVideoSizeGroup, 7, 82, 150, 46);
    // The group style on the first radio button starts a group that the next three join, so the
    // arrow keys move among the four sizes; the width field, which has the group style again, ends
    // it.
    out.Control("AUTORADIOBUTTON", t(kVideoSizeX1), kVideoSizeX1, 14, 94, 30, 10, kStyleGroup | kStyleTabStop);
    out.Control("AUTORADIOBUTTON", t(kVideoSizeX2), kVideoSizeX2, 48, 94, 30, 10);
    out.Control("AUTORADIOBUTTON", t(kVideoSizeMaximize), kVideoSizeMaximize, 82, 94, 70, 10);
    out.Control("AUTORADIOBUTTON", t(kVideoSizeCustom), kVideoSizeCustom, 14, 110, 44, 10);
    out.Control("LTEXT", t(kVideoSizeX), -1, 62, 111, 8, 9);
    out.Control("EDITTEXT", "", kVideoSizeX, 71, 109, 32, 12, kStyleGroup | kStyleTabStop | kStyleBorder | 0x2000);
    out.Control("LTEXT", t(kVideoSizeY), -1, 108, 111, 8, 9);
    out.Control("EDITTEXT", "", kVideoSizeY, 117, 109, 32, 12, kStyleTabStop | kStyleBorder | 0x2000);
    // Each check box sits 13 units below the previous one: from 134 the sixth lands at 199 and
    // ends at 209, inside the 236-unit height.
    int y = 134;
    for (int box : {kVideoBoot, kVideoFullDefault, kVideoSavePosition, kVideoTopMost, kVideoNoMessage,
                    kVideoAutoSearch}) {
        out.Control("AUTOCHECKBOX", t(box), box, 7, y, 150, 10, box == kVideoBoot ? kStyleGroup | kStyleTabStop : 0);
        y += 13;
    }

    // The display situations and the method of the selected one.
    out.Control("LTEXT", t(kVideoSituationLabel), -1, 165, 7, 158, 9);
    // The group style here starts a new tab group, so the right column does not join the last
    // check box's group.
    out.Control("LISTBOX", "", kVideoSituationList, 165, 17, 158, 86, kList | kStyleGroup);
    out.Control("GROUPBOX", t(kVideoMethodGroup), kVideoMethodGroup, 165, 108, 158, 78);
    // Method box i has id kVideoMethod0 + i and sits at 120 + 13 * i, so those ids must run
    // consecutively; only the first opens a group.
    for (int box = 0; box < kVideoMethodCount; ++box)
        out.Control("AUTOCHECKBOX", t(kVideoMethod0 + box), kVideoMethod0 + box, 172, 120 + 13 * box, 146, 10,
                    box == 0 ? kStyleGroup | kStyleTabStop : 0);
    out.OkCancel(kWidth, kHeight);
    out.End();
}

}  // namespace korvanta
