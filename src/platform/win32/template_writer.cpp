/*
 * Builds resource-script text in memory. Begin opens a DIALOGEX block; Control, ClassControl and
 * OkCancel each append one statement line; End closes the block. The calls must come in that order
 * for each dialog. Texts come from the dialog text table of the writer's language.
 */
#include "platform/win32/template_writer.h"

#include <cstdio>

#include "ui/dialog_texts.h"

namespace korvanta {

std::string Quote(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        switch (*p) {
            case '"': out += "\"\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += *p;
        }
    }
    return out + "\"";
}

namespace {

// The value is always written as eight upper-case hex digits: 0x10000 becomes "0x00010000". The
// 16-byte buffer holds those 10 characters and the NUL.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

}  // namespace

std::string TemplateWriter::Text(int dialog, int control) const {
    return Quote(DialogString(dialog, control, language_).c_str());
}

void TemplateWriter::Begin(int id, int width, int height, uint32_t style) {
    dialog_ = id;
    // Begin(109, 200, 100), for example, starts with "109 DIALOGEX 0, 0, 200, 100", then the
    // style, the font and the quoted caption.
    script_ += std::to_string(id) + " DIALOGEX 0, 0, " + std::to_string(width) + ", " + std::to_string(height) +
               "\nSTYLE " + Hex(style) + "\nFONT 9, \"MS Shell Dlg\"\nCAPTION " + Text(id, kTextTitle) +
               "\nBEGIN\n";
}

void TemplateWriter::Control(const char* keyword, const std::string& text, int id, int x, int y, int width,
                             int height, uint32_t style) {
    // Statements without a text (LISTBOX, EDITTEXT, COMBOBOX) take `text` "".
    script_ += std::string("    ") + keyword + " " + (text.empty() ? "" : text + ", ") + std::to_string(id) + ", " +
               std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) + ", " +
               std::to_string(height);
    if (style) script_ += ", " + Hex(style);
    script_ += "\n";
}

void TemplateWriter::ClassControl(const std::string& text, int id, const char* windowClass, uint32_t style, int x,
                                  int y, int width, int height) {
    script_ += "    CONTROL " + text + ", " + std::to_string(id) + ", \"" + windowClass + "\", " + Hex(style) + ", " + std::to_string(x) + ", " + std::to_string(y) + ", " +
               std::to_string(width) + ", " + std::to_string(height) + "\n";
}

void TemplateWriter::OkCancel(int width, int height) {
    // For a 200 x 100 dialog, OK sits at x 86 and Cancel at x 143, both at y 79. They are 7 units
    // apart, and Cancel is 7 units from the right and bottom edges.
    Control("DEFPUSHBUTTON", Text(kDlgCommon, kTextOk), 1, width - 114, height - 21, 50, 14);
    Control("PUSHBUTTON", Text(kDlgCommon, kTextCancel), 2, width - 57, height - 21, 50, 14);
}

void TemplateWriter::End() { script_ += "END\n"; }

}  // namespace korvanta
