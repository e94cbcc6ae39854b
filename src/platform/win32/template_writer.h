// Writing dialog templates into the generated resource script. The
// generator runs on the build machine, so this holds no Windows header:
// styles are plain numbers and texts come from the dialog text table of
// the language being written.
#pragma once
#include <cstdint>
#include <string>

namespace korvanta {

// A resource-script string literal: quotes doubled, control characters as
// escapes, UTF-8 bytes as they are (the script declares code page 65001).
std::string Quote(const char* text);

// Window and control styles the templates use.
inline constexpr uint32_t kStyleModalFrame = 0x80C80080;  // DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
inline constexpr uint32_t kStyleTabStop = 0x00010000;     // WS_TABSTOP
inline constexpr uint32_t kStyleGroup = 0x00020000;       // WS_GROUP
inline constexpr uint32_t kStyleBorder = 0x00800000;      // WS_BORDER
inline constexpr uint32_t kStyleVScroll = 0x00200000;     // WS_VSCROLL

class TemplateWriter {
public:
    explicit TemplateWriter(int32_t language) : language_(language) {}

    // A control's text from the dialog text table, quoted.
    std::string Text(int dialog, int control) const;
    // "DIALOGEX" header with the caption (text 0 of `id`) and the font.
    void Begin(int id, int width, int height, uint32_t style = kStyleModalFrame);
    // One control statement, e.g. Control("LTEXT", Text(...), 1200, 7, 7, 60, 10);
    // `text` "" for the statements without one (LISTBOX, EDITTEXT, COMBOBOX).
    // `style` 0 leaves the statement's defaults.
    void Control(const char* keyword, const std::string& text, int id, int x, int y, int width, int height,
                 uint32_t style = 0);
    // A generic CONTROL of a window class ("Button", "Static", "msctls_trackbar32" ...).
    void ClassControl(const std::string& text, int id, const char* windowClass, uint32_t style, int x, int y,
                      int width, int height);
    // OK (1) and Cancel (2) at the bottom right of a dialog of `width` x `height`.
    void OkCancel(int width, int height);
    void End();

    int32_t Language() const { return language_; }
    const std::string& Script() const { return script_; }

private:
    int32_t language_;
    int dialog_ = 0;
    std::string script_;
};

}  // namespace korvanta
