// The user interface drawn with Dear ImGui over the picture, shared by the
// Linux and the browser programs: menu 103 as the menu bar (above the picture
// in a window; toggled by Escape or a click in full screen), the right-click
// popup, the file browser and the dialogs. Modal dialogs and file choices run
// a loop of their own, as a modal dialog box does, with the frame driver's
// modal flag set, so the emulation pauses while they are open. Each program
// supplies its back ends, its event loop and its window commands.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ui/menu.h"
#include "ui/popup_menu.h"

namespace korvanta {

class Shell;

// A dialog drawn this frame says how large it wants to be, its own title
// bar included; a window too small for it grows while the dialog is open.
void ReportDialogExtent(float width, float height);
// The extent reported since the last reset.
void ResetDialogExtent();
float ReportedDialogWidth();
float ReportedDialogHeight();

class ImGuiUi {
public:
    explicit ImGuiUi(Shell& shell);
    virtual ~ImGuiUi() = default;
    ImGuiUi(const ImGuiUi&) = delete;
    ImGuiUi& operator=(const ImGuiUi&) = delete;

    // Draws the bar and popups over the current picture and shows it; then
    // runs a command chosen in this frame.
    void Frame();

    // Runs `panel` as a modal dialog until it returns false (or CloseModal
    // is called). Another debugging or tool window can be added the same way.
    virtual void RunModal(const std::function<bool()>& panel) = 0;
    void CloseModal() { closeModal_ = true; }
    // Runs `action` after the current frame is drawn: a panel's button that
    // opens a file browser or shows a message defers it.
    void Defer(std::function<void()> action) { deferred_.push_back(std::move(action)); }
    // Key presses (virtual-key codes) while a dialog captures keys: true
    // when the press was taken, and then it reaches nothing else.
    std::function<bool(int)> keyCapture;
    // Files dropped on the window while a dialog that takes them is open.
    std::function<void(const std::vector<std::string>&)> dropHandler;
    // A modal file choice; empty when cancelled. `filterId` names a
    // "~"-separated filter string; `defaultExtension` is added on saving.
    // The browser starts in `folder`, else the current game's folder, else
    // the last folder a file was chosen in, with `proposedName` in its name
    // field.
    virtual std::string ChooseFile(bool save, uint32_t filterId, const char* defaultExtension,
                                   const std::string& folder = {}, std::string proposedName = {});

    // Runs a menu command: the shell's own, or the program's (dialogs, file
    // choices, window size).
    void RunCommand(int command);

    // The language of menus and dialogs.
    int Language() const { return language_; }
    // Reloads the font and menu texts after the language changed.
    void SetLanguage(int languageId);

    Shell& shell() { return shell_; }

    // Commands that open a dialog this program does not have yet.
    std::vector<int> unavailable;
    PopupMenuRegistry popup;
    bool quitRequested = false;
    std::string browseFolder;  // the folder of the last file chosen

protected:
    // The language kept in the settings, else the one of `locale`; then the
    // fonts. Called once the back ends exist.
    void StartLanguage(std::string_view locale);

    // The program's part.
    virtual void NewBackendFrame() = 0;  // the back ends' NewFrame
    virtual void Present() = 0;          // the picture and the rendered overlay, shown
    virtual void FontsChanged() = 0;     // the font atlas was rebuilt
    virtual bool FullScreen() const = 0;
    virtual bool MenuBarShown() const = 0;
    virtual int MenuBarHeight() const = 0;
    virtual void SetMenuBar(int height, bool shownInFullScreen) = 0;
    // Windows beside the menus in every frame (the debug console).
    virtual void DrawWindows() {}
    // The window's own commands (size, full screen, video mode): true when
    // the command was one of them.
    virtual bool RunWindowCommand(int command) = 0;
    // A file the user chose to save was written (a page offers it for download).
    virtual void FileSaved(const std::string& path) { (void)path; }
    // A menu command has run.
    virtual void CommandDone(int command) { (void)command; }

    // Shared steps of the programs' event handling and modal loops.
    // Alt and a menu's access key (lower case, or '/' for '?') open that menu.
    bool OpenMenuByAccessKey(char key);
    // Escape: closes an open menu or popup, else toggles the bar in full
    // screen. False when Escape is left to others.
    bool EscapePressed();
    // A click on the picture in full screen, the popup's right click.
    bool LeftClickInFullScreen();
    void RightClick();
    // One frame of a modal dialog: the menus greyed, the panel, presented.
    bool ModalFrame(const std::function<bool()>& panel);
    void RunDeferred();
    void ToggleBar();
    void LoadFonts();

    Shell& shell_;
    bool ready_ = false;
    bool closeModal_ = false;
    bool menuOpen_ = false;
    bool popupOpen_ = false;

private:
    void DrawMenuBar(bool enabled);
    void DrawItems(std::span<const MenuItem> items, const struct MenuState& state);
    void DrawPopup();
    // A menu opened by its access key is not taken over by a pointer that
    // rests over it, as with native menus: the pointer counts again once it
    // moves or a button goes down.
    void IgnoreStillPointer();

    int language_ = 0x409;
    int pendingCommand_ = 0;
    int pendingPopupItem_ = 0;
    std::vector<std::function<void()>> deferred_;
    int openTopMenu_ = -1;
    std::string openSubmenu_;  // a submenu whose access key was typed
    bool ignorePointer_ = false;
    float ignoredX_ = 0, ignoredY_ = 0;  // where the pointer rested
    bool popupRequested_ = false;
    bool closeMenus_ = false;  // Escape: close the open menu or popup
    int savedRunState_ = 0;
    // The CJK font's glyph ranges, which the font atlas reads from.
    std::vector<unsigned short> cjkRanges_;
};

}  // namespace korvanta
