// The texts of the dialogs' controls in each language, by dialog and
// control id (control 0 is the dialog's title). The Windows resource
// scripts' templates and the Linux program's panels take their captions
// from this one table.
#pragma once
#include <span>
#include <string>

#include "ui/ui_text.h"

namespace korvanta {

// Dialog template ids; 0 holds the texts every dialog shares and 1 the
// Linux program's file browser.
enum DialogId : int {
    kDlgCommon = 0,
    kDlgFileBrowser = 1,
    kDlgSound = 109,
    kDlgSpeed = 111,
    kDlgLanguage = 115,
    kDlgKeys = 119,
    kDlgAbout = 116,
    kDlgSaveSettings = 134,
    kDlgCreateNes = 139,
    kDlgBarcode = 145,
    kDlgKaraoke = 146,
    kDlgTablet = 148,
    kDlgCalibration = 149,
    kDlgVideo = 155,
    kDlgVs = 156,
    kDlgProperty = 150,
    kDlgMovie = 157,
    kDlgDebug = 152,
};

enum CommonText : int {
    kTextTitle = 0,
    kTextOk = 1,
    kTextCancel = 2,
    kTextYes = 3,  // the question boxes' buttons
    kTextNo = 4,
    kTextOpenTitle = 10,
    kTextSaveTitle = 11,
    kTextBrowse = 12,
    kTextCalibrationNote = 13,
};

struct DialogText {
    int dialog;
    int control;
    UiText text;
};

// Every dialog text, grouped by dialog.
std::span<const DialogText> DialogTexts();
// A control's text in a language; "" when the table has none.
std::string DialogString(int dialog, int control, int languageId);

}  // namespace korvanta
