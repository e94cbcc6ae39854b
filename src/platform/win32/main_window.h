// The main window: class "korvanta", menu 103, the message handling that
// turns commands, keys, mouse actions, dropped files and timer ticks into
// calls of the shell, the menu states, the recent-file menus and the window
// sizes.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "input/device_window.h"
#include "platform/win32/debug_dialog.h"
#include "platform/win32/language.h"
#include "platform/win32/win32_host.h"
#include "ui/menu.h"
#include "ui/popup_menu.h"
#include "video/display_modes.h"
#include "video/draw_search.h"

namespace korvanta {

struct MainWindowOptions {
    long quitAfterFrames = -1;  // for tests: close after this many frames
    std::string windowShot;     // for tests: the window's picture as PNG at close
    std::string debugDump;      // for tests: the debug console's output text when it closes
};

class MainWindow final : public DeviceWindow {
public:
    MainWindow(Win32Host& host, Shell& shell, MainWindowOptions options);

    // Registers the class (with the chosen icon) and creates the window with
    // a client area of 256 x 224; false on failure.
    bool Create(HINSTANCE instance, int showCommand);
    HWND Handle() const { return window_; }

    // Opens a game; on success it runs and, in full screen, the menu bar goes.
    bool OpenGame(const std::string& path);
    // Rebuilds the recent-files, recent-folders and expansion-device menus.
    void RebuildMenus();
    void UpdateMenuStates();
    // Leaves full screen (before a message box is shown).
    void LeaveFullScreen();
    // What the language and About dialogs list.
    void SetLanguageSources(std::vector<LanguageEntry> languages, std::vector<std::string> pluginAuthorLines);

    // The devices' popup items and tape file dialogs.
    int AddPopupItem(uint32_t textId, std::function<void()> handler) override;
    void RemovePopupItem(int id) override;
    std::string ChooseFile(bool save, uint32_t filterId, const char* defaultExtension) override;
    std::optional<int> ShowOekakidsDialog(int mode) override;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Command(int id);
    MenuState CurrentMenuState();
    void Tick(uint32_t timerId);
    void SysKeyDown(WPARAM key);
    void KeyDown(int key, bool repeat);
    void Close();
    bool SetPictureCursor();
    void Destroy();
    void MenuSelect(WPARAM wParam, LPARAM lParam);
    void OpenWithDialog();
    void SaveAsWithDialog();
    void SaveBmpWithDialog();
    void SetSizeMode(int mode, int width, int height);
    void ReloadLanguage();
    // The full-screen modes: DirectDraw's, or without it the desktop's own
    // mode, drawn through GDI in a window without frame over the screen.
    void ListDisplayModes();
    // The best-method search, fed from the frames' presentation.
    void StartSearch(const DisplayTarget& target);
    void SearchStep();
    // Goes to the window (0), full-screen mode index - 1, or toggles (-1).
    // A situation not yet searched is searched: with `ask` (a user's switch)
    // after the scan question (No keeps the current mode), without it (at
    // start-up) at once. A mode that cannot be set falls back to the window
    // with the resolution message.
    void SwitchDisplayMode(int index, bool ask);
    bool EnterFullScreen(const DisplayTarget& target);
    void PlaceFullScreenPicture(int screenWidth, int screenHeight, int sizeMode, int sizeX, int sizeY);
    void OpenVideoDialog();
    void PlacePicture();
    void ToggleMenuBar();
    void WriteWindowShot();
    void ShowPopup(LPARAM position);
    // Runs an operation with the frame driver's modal flag set (kept set
    // when a dialog opens another, as the tablet's from the key dialog).
    template <typename F>
    auto Modal(F&& operation) {
        bool was = shell_.driver.modal;
        shell_.driver.modal = true;
        auto result = operation();
        shell_.driver.modal = was;
        return result;
    }

    Win32Host& host_;
    Shell& shell_;
    MainWindowOptions options_;
    HWND window_ = nullptr;
    HMENU menu_ = nullptr;
    HMENU popup_ = nullptr;
    PopupMenuRegistry popupItems_;
    bool menuOpen_ = false;
    int32_t savedRunState_ = 0;
    bool fullScreen_ = false;
    HCURSOR gunCursor_ = nullptr;
    HCURSOR paddleCursor_ = nullptr;
    WINDOWPLACEMENT windowedPlacement_{};
    bool inTick_ = false;
    DrawSearch search_;
    DisplayTarget searchTarget_;
    std::vector<LanguageEntry> languages_;
    std::vector<std::string> pluginAuthorLines_;
    DebugConsoleView debugView_{shell_.debugDialog};
};

}  // namespace korvanta
