// The Linux program's user interface over the picture, in Dear ImGui: menu
// 103 as the menu bar (above the picture in a window; toggled by Escape or a
// click in full screen), the right-click popup, the file browser and the
// dialogs. Modal dialogs and file choices run a loop of their own, as a
// modal dialog box does, with the frame driver's modal flag set, so the
// emulation pauses while they are open.
#pragma once
#include <SDL.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ui/menu.h"
#include "ui/popup_menu.h"

struct ImFont;

namespace korvanta {

class SdlHost;
class Shell;

// A dialog drawn this frame says how large it wants to be, its own title
// bar included; a window too small for it grows while the dialog is open.
void ReportDialogExtent(float width, float height);

class SdlUi {
public:
    SdlUi(SdlHost& host, Shell& shell);
    ~SdlUi();
    SdlUi(const SdlUi&) = delete;
    SdlUi& operator=(const SdlUi&) = delete;

    // Creates the ImGui context, its two back ends and the font of the
    // chosen language; false when the renderer refuses.
    bool Init();

    // Offers an event to the interface first. True when it took the event
    // (a menu or dialog has the keyboard or mouse, or a menu key).
    bool TakeEvent(const SDL_Event& event);
    // The cursor over the picture follows the expansion device; over the
    // menu bar, an open menu or a dialog it is the system's.
    void UpdateCursor();
    // Draws the bar and popups over the current picture and shows the
    // window; then runs a command chosen in this frame.
    void Frame();

    // Runs `panel` as a modal dialog until it returns false (or CloseModal
    // is called). Another debugging or tool window can be added the same way.
    void RunModal(const std::function<bool()>& panel);
    void CloseModal() { closeModal_ = true; }
    // Runs `action` after the current frame is drawn: a panel's button that
    // opens a file browser or shows a message defers it.
    void Defer(std::function<void()> action) { deferred_.push_back(std::move(action)); }
    // Key presses (virtual-key codes) while a dialog captures keys: true
    // when the press was taken, and then it reaches nothing else.
    std::function<bool(int)> keyCapture;
    // Files dropped on the window while a dialog that takes them is open.
    std::function<void(const std::vector<std::string>&)> dropHandler;
    // A modal file browser; empty when cancelled. `filterId` names a
    // "~"-separated filter string; `defaultExtension` is added on saving.
    // It starts in `folder`, else the current game's folder, else the last
    // folder a file was chosen in, with `proposedName` in its name field.
    std::string ChooseFile(bool save, uint32_t filterId, const char* defaultExtension, const std::string& folder = {},
                           std::string proposedName = {});

    // Runs a menu command: the shell's own, or the window's (dialogs, file
    // choices, window size).
    void RunCommand(int command);

    // The language of menus and dialogs.
    int Language() const { return language_; }
    // Reloads the font and menu texts after the language changed.
    void SetLanguage(int languageId);

    // Commands that open a dialog this program does not have yet.
    std::vector<int> unavailable;
    PopupMenuRegistry popup;
    bool quitRequested = false;
    std::string browseFolder;  // the folder of the last file chosen

private:
    void LoadFonts();
    void DrawMenuBar(bool enabled);
    void DrawItems(std::span<const MenuItem> items, const MenuState& state);
    void DrawPopup();
    void Render();
    void RunDeferred();
    void OpenCommandDialog(int command);
    void ToggleBar();

    SdlHost& host_;
    Shell& shell_;
    bool ready_ = false;
    int language_ = 0x409;
    int pendingCommand_ = 0;
    int pendingPopupItem_ = 0;
    bool closeModal_ = false;
    std::vector<std::function<void()>> deferred_;
    int openTopMenu_ = -1;
    bool popupRequested_ = false;
    bool menuOpen_ = false;
    bool popupOpen_ = false;
    bool closeMenus_ = false;  // Escape: close the open menu or popup
    int savedRunState_ = 0;
    // The CJK font's glyph ranges, which the font atlas reads from.
    std::vector<unsigned short> cjkRanges_;
};

}  // namespace korvanta
