/*
 * Runs the program's main window. It registers the class, creates the window with menu 103 in the
 * chosen language, and turns window messages into calls on the shell (keys, mouse, ticks,
 * commands) and on the host (painting, DirectDraw). The menu is loaded once and then patched:
 * ApplyStates sets enabling and checks from the shell's menu state as a menu opens, and
 * RebuildMenus refills the recent-file, recent-folder and device lists. SwitchDisplayMode enters
 * or leaves full screen, sizes the window and may start a timed search, which the host steps
 * through presentStep. Close stores the placement and sizes before DestroyWindow, and Destroy then
 * posts the quit.
 */
#include "platform/win32/main_window.h"

#include <shellapi.h>
#include <commdlg.h>

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "input/ext_devices.h"
#include "media/png_writer.h"
#include "platform/win32/bitmap_info.h"
#include "platform/win32/device_dialogs.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/language.h"
#include "platform/win32/settings_dialogs.h"
#include "platform/win32/win32_text.h"
#include "text/strings.h"
#include "video/cursor_images.h"
#include "platform/win32/system_dialogs.h"
#include "platform/win32/video_dialog.h"
#include "ui/menu.h"

namespace korvanta {
namespace {

constexpr int kPictureHeight = kPictureShownHeight;
constexpr wchar_t kClassName[] = L"korvanta";

// Menu positions: the File menu with the recent folders' submenu and the
// recent files, the Edit menu with the expansion devices' submenu.
constexpr int kFileMenu = 0;
// These are positions, not ids, because GetSubMenu and InsertMenu work by index. They must match
// menu 103 in each language source.
constexpr int kRecentFolderPosition = 10;
constexpr int kRecentFilePosition = 11;
constexpr int kEditMenu = 1;
constexpr int kExtDevicePosition = 3;

// The application icons, one chosen at random at start.
constexpr int kApplicationIcons[] = {102, 114, 165, 167, 168, 169};

// WindowProc is static and reaches the object only through this pointer, which the constructor
// sets.
MainWindow* instance = nullptr;

void LeaveFullScreenHook() {
    // A plain function pointer for SetMessageOwner. It does nothing while no window object exists.
    if (instance) instance->LeaveFullScreen();
}

// Enables, grays and checks the command items of a menu and its submenus.
void ApplyStates(HMENU menu, std::span<const MenuItem> items, const MenuState& state) {
    // position counts the real menu items so that GetSubMenu finds each submenu. Commands are
    // found by id, so only submenus need it.
    int position = 0;
    for (const MenuItem& item : items) {
        if (item.kind == MenuKind::Command) {
            EnableMenuItem(menu, item.id, MF_BYCOMMAND | (CommandAllowed(item.id, state) ? MF_ENABLED : MF_GRAYED));
            CheckMenuItem(menu, item.id, MF_BYCOMMAND | (CommandChecked(item.id, state) ? MF_CHECKED : MF_UNCHECKED));
        } else if (item.kind == MenuKind::Submenu) {
            if (HMENU sub = GetSubMenu(menu, position)) ApplyStates(sub, item.children, state);
        }
        // A list's entries are counted by the menu itself, not the tree.
        position += item.kind == MenuKind::List ? 0 : 1;
    }
}

void AppendEntries(HMENU menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries)
        AppendMenuW(menu, MF_STRING | (entry.enabled ? 0 : MF_GRAYED), static_cast<UINT_PTR>(entry.id),
                    Widen(entry.text).c_str());
}

void ClearMenu(HMENU menu) {
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
}

}  // namespace

MainWindow::MainWindow(Win32Host& host, Shell& shell, MainWindowOptions options)
    : host_(host), shell_(shell), options_(std::move(options)) {
    // Set here so that messages can be routed as soon as the window exists.
    instance = this;
    debugView_.DumpTo(options_.debugDump);
}

bool MainWindow::Create(HINSTANCE hinstance, int showCommand) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // (rand() >> 2) % 6 always indexes one of the six icons.
    int icon = kApplicationIcons[(std::rand() >> 2) % 6];
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = hinstance;
    windowClass.hIcon = LoadIconW(hinstance, MAKEINTRESOURCEW(icon));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Kept for SetPictureCursor, which switches to them over the picture.
    gunCursor_ = LoadCursorW(hinstance, MAKEINTRESOURCEW(kCursorGun));
    paddleCursor_ = LoadCursorW(hinstance, MAKEINTRESOURCEW(kCursorPaddle));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassW(&windowClass)) return false;

    host_.directDraw.Load();
    // May be null when the chosen source has no menu 103. The window then has no bar, and the menu
    // code checks menu_ for this.
    menu_ = LoadMainMenu();
    RECT rect{0, 0, kPictureWidth, kPictureHeight};
    // The client area becomes one picture at x1, and the menu flag grows the outer rectangle by a
    // one-line menu bar.
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, menu_ != nullptr);
    const char* title = GetString(kStrWindowTitle);
    // window_ is assigned only when CreateWindowW returns. Messages sent during creation therefore
    // don't match it in WindowProc and go to DefWindowProcW.
    window_ = CreateWindowW(kClassName, Widen(title ? title : "").c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, rect.right - rect.left, rect.bottom - rect.top, nullptr, menu_,
                            hinstance, nullptr);
    if (!window_) return false;
    host_.SetWindow(window_);
    host_.directDraw.SetWindow(window_);
    SetMessageOwner(window_, LeaveFullScreenHook);
    SetMessageModalFlag(&shell_.driver.modal);

    // The placement kept at the last exit, then the size mode.
    WINDOWPLACEMENT placement{};
    static_assert(sizeof placement == kWindowPlacementBytes);
    std::memcpy(&placement, shell_.settings.placement.bytes.data(), sizeof placement);
    // Only bytes whose length field equals the structure's size are taken as a stored placement.
    // showCmd is replaced so that the caller's show command is obeyed.
    if (placement.length == sizeof placement && shell_.settings.displayMode.savePosition) {
        placement.showCmd = showCommand;
        SetWindowPlacement(window_, &placement);
    } else {
        ShowWindow(window_, showCommand);
    }
    // The "BootReso" mode, or the window with its size mode and method.
    ListDisplayModes();
    SwitchDisplayMode(shell_.videoModes.list.BootIndex(shell_.settings.displayMode), false);
    popup_ = CreatePopupMenu();
    shell_.input.window = this;
    // The board's karaoke request runs its dialog inside Modal.
    shell_.console.boardLinks.editKaraoke = [this](const KaraokeSettings& current) {
        return Modal([&] { return ShowKaraokeDialog(window_, current); });
    };
    DragAcceptFiles(window_, TRUE);
    RebuildMenus();
    UpdateWindow(window_);
    return true;
}

bool MainWindow::OpenGame(const std::string& path) {
    bool opened = shell_.OpenGameFile(path);
    RebuildMenus();
    // A game opened in full screen hides the menu bar.
    if (opened && fullScreen_ && GetMenu(window_)) SetMenu(window_, nullptr);
    return opened;
}

// Over the client area the expansion device may choose the cursor; false
// leaves it to the system.
bool MainWindow::SetPictureCursor() {
    switch (PictureCursorOf(shell_.input, fullScreen_)) {
        case PictureCursor::Gun: SetCursor(gunCursor_); return true;
        case PictureCursor::Paddle: SetCursor(paddleCursor_); return true;
        case PictureCursor::Hidden: SetCursor(nullptr); return true;
        // Any other cursor returns false, so WM_SETCURSOR falls to DefWindowProcW and the class
        // arrow.
        default: return false;
    }
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (instance && instance->window_ == window) return instance->Handle(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window_, &paint);
            host_.Draw(dc);
            EndPaint(window_, &paint);
            return 0;
        }
        // Reports the background as erased, so the black class brush is not painted before
        // WM_PAINT draws the picture.
        case WM_ERASEBKGND: return 1;
        case WM_SETCURSOR:
            // This applies only over the client area; borders keep their sizing cursors from the
            // default handling.
            if (LOWORD(lParam) == HTCLIENT && SetPictureCursor()) return TRUE;
            break;
        case WM_CLOSE: Close(); return 0;
        case WM_DESTROY: Destroy(); return 0;
        // Handled without DefWindowProcW, so no WM_SIZE or WM_MOVE follow. The picture placement
        // is refreshed here instead.
        case WM_WINDOWPOSCHANGED: PlacePicture(); return 0;
        // Bit 30: the key was already down (the keyboard's repeat).
        case WM_KEYDOWN: KeyDown(static_cast<int>(wParam), (lParam & (1 << 30)) != 0); return 1;
        case WM_KEYUP: shell_.KeyUp(static_cast<int>(wParam)); return 1;
        case WM_SYSKEYDOWN: SysKeyDown(wParam); return 1;
        case WM_COMMAND: Command(LOWORD(wParam)); return 0;
        case WM_TIMER:
            // Other timers are ignored, and the window timer ticks with id 0.
            if (wParam == kWindowTimerId) Tick(0);
            return 0;
        case kTickMessage:
            // The host is told that the posted tick was taken before the tick runs. wParam carries
            // the timer id.
            host_.TickTaken();
            Tick(static_cast<uint32_t>(wParam));
            return 0;
        // States are applied as a menu opens, so enabling and checks reflect that moment.
        case WM_INITMENU: UpdateMenuStates(); return 0;
        case WM_ACTIVATEAPP:
            // Surfaces lost to another program come back.
            if (wParam && host_.directDraw.Active()) {
                host_.directDraw.Restore();
                host_.Redraw();
            }
            break;
        case WM_MENUSELECT: MenuSelect(wParam, lParam); return 0;
        case WM_MOUSEMOVE:
            NoteMouseMove(shell_.input, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: {
            bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
            bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
            bool taken = NoteMouseButton(shell_.input, left ? MouseButton::Left : MouseButton::Right, down,
                                         GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // Only when the device did not take the click: a left press in full screen may toggle
            // the menu bar, and a right press opens the popup.
            if (left && down && !taken && fullScreen_ && LeftClickTogglesMenuBar(shell_.input)) ToggleMenuBar();
            if (!left && down && !taken) ShowPopup(lParam);
            return 1;
        }
        case WM_DROPFILES: {
            auto drop = reinterpret_cast<HDROP>(wParam);
            wchar_t name[MAX_PATH] = {};
            SetForegroundWindow(window_);
            // Only the first dropped file is opened.
            if (DragQueryFileW(drop, 0, name, MAX_PATH)) OpenGame(Narrow(name));
            DragFinish(drop);
            return 1;
        }
        case WM_USER:
            if (wParam == 10) SendMessageW(window_, WM_CLOSE, 0, 0);
            else return 1;
            break;
        default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::Tick(uint32_t timerId) {
    // A message box shown inside a tick runs its own message loop; a tick
    // arriving there must not run the machine again.
    if (inTick_) return;
    inTick_ = true;
    shell_.Tick(timerId);
    inTick_ = false;
    debugView_.Refresh();
    // A negative quitAfterFrames turns the limit off. Once it is reached (600 frames, say), it
    // becomes -1 so that WM_CLOSE is posted only once.
    if (options_.quitAfterFrames >= 0 &&
        static_cast<long>(shell_.driver.stats.framesRun) >= options_.quitAfterFrames) {
        options_.quitAfterFrames = -1;
        PostMessageW(window_, WM_CLOSE, 0, 0);
    }
}

void MainWindow::KeyDown(int key, bool repeat) {
    // Escape toggles the bar only on the first press, not on auto-repeat, and the shell still gets
    // the key.
    if (key == VK_ESCAPE && fullScreen_ && !repeat) ToggleMenuBar();
    shell_.KeyDown(key, repeat);
}

// Alt+Enter and Alt+digit; every other system key is consumed (Alt alone,
// F10 and Alt+F4 do nothing), while Alt with a menu's letter still opens
// that menu through the character it makes.
void MainWindow::SysKeyDown(WPARAM key) {
    if (key == VK_RETURN && shell_.videoModes.FullScreenAvailable()) {
        Modal([&] {
            SwitchDisplayMode(-1, true);
            return 0;
        });
    } else if (key >= '0' && key <= '9') {
        shell_.AltDigit(static_cast<int>(key - '0'));
        // The menu states follow whatever the shell changed.
        UpdateMenuStates();
    }
}

void MainWindow::MenuSelect(WPARAM wParam, LPARAM lParam) {
    // WM_MENUSELECT with item 0xFFFF and no menu handle means the menu closed.
    bool closing = HIWORD(wParam) == 0xFFFF && lParam == 0;
    Machine& machine = shell_.console.machine;
    // menuOpen_ keeps the first saved RunState. Without it, a later selection while the menu is
    // open would save the paused 0, and the machine would never resume.
    if (!closing && !menuOpen_) {
        savedRunState_ = machine.RunState;
        machine.RunState = 0;
        menuOpen_ = true;
        // In exclusive full screen the menu opens over a picture drawn
        // through the Display, not over whatever surface was shown last.
        if (fullScreen_ && host_.directDraw.Active()) host_.Redraw();
    } else if (closing && menuOpen_) {
        machine.RunState = savedRunState_;
        menuOpen_ = false;
    }
}

void MainWindow::Command(int id) {
    // Grayed items, and commands whose dialogs do not exist, do nothing.
    if (!CommandAllowed(id, CurrentMenuState())) return;
    if (id >= kCmdRecentFolder && id < kCmdRecentFolder + kRecentCount) {
        // Moving to the recent folder makes the open dialog start there, because FileDialog with
        // no initial folder uses the current one.
        SetCurrentDirectoryW(Widen(shell_.settings.recent.folders[id - kCmdRecentFolder]).c_str());
        OpenWithDialog();
        return;
    }
    switch (id) {
        case kCmdOpen: OpenWithDialog(); return;
        case kCmdSaveAs: SaveAsWithDialog(); return;
        case kCmdSaveBmp: SaveBmpWithDialog(); return;
        case kCmdClose: PostMessageW(window_, WM_CLOSE, 0, 0); return;
        case kCmdLanguage:
            Modal([&] { return ShowLanguageDialog(window_, languages_, shell_.settings.language); });
            // The language is reloaded whatever the dialog returned.
            ReloadLanguage();
            return;
        case kCmdAbout:
            Modal([&] {
                ShowAboutDialog(window_, pluginAuthorLines_);
                return 0;
            });
            return;
        case kCmdKeys:
            Modal([&] { return ShowKeysDialog(window_, shell_); });
            RebuildMenus();
            return;
        case kCmdCreateNes:
            Modal([&] { return ShowCreateNesDialog(window_, shell_); });
            RebuildMenus();
            return;
        case kCmdFullScreen:
            Modal([&] {
                SwitchDisplayMode(-1, true);
                return 0;
            });
            return;
        case kCmdVideoOptions: OpenVideoDialog(); return;
        case kCmdSizeX1: SetSizeMode(0, kPictureWidth, kPictureHeight); return;
        case kCmdSizeX2: SetSizeMode(1, 512, 448); return;
        // x3 is stored as custom mode 3 with 768x672, the same slot a custom size uses.
        case kCmdSizeX3: SetSizeMode(3, 768, 672); return;
        case kCmdMaximize: SetSizeMode(2, 0, 0); return;
        default: break;
    }
    if (HasSettingsDialog(id)) {
        Modal([&] {
            RunSettingsDialog(window_, shell_, id);
            return 0;
        });
        UpdateMenuStates();
        return;
    }
    bool recentFile = id >= kCmdRecentFile && id < kCmdRecentFile + kRecentCount;
    // A false result from the shell skips the menu updates below.
    if (!shell_.RunCommand(id)) return;
    if (id == kCmdDebug) debugView_.Show(window_);
    if (recentFile) {
        RebuildMenus();
        // In full screen with the machine running, the menu bar is hidden again after a recent
        // file opens.
        if (fullScreen_ && shell_.console.machine.RunState == 1) SetMenu(window_, nullptr);
    }
    UpdateMenuStates();
}

int MainWindow::AddPopupItem(uint32_t textId, std::function<void()> handler) {
    int id = popupItems_.Add(textId, std::move(handler));
    const char* text = GetString(textId);
    // An id of zero or less from popupItems_ adds no menu item but is still returned.
    if (id > 0 && popup_) AppendMenuW(popup_, MF_STRING, static_cast<UINT_PTR>(id), Widen(text ? text : "").c_str());
    return id;
}

void MainWindow::RemovePopupItem(int id) {
    popupItems_.Remove(id);
    if (popup_) DeleteMenu(popup_, static_cast<UINT>(id), MF_BYCOMMAND);
}

std::string MainWindow::ChooseFile(bool save, uint32_t filterId, const char* defaultExtension) {
    std::wstring extension = Widen(defaultExtension ? defaultExtension : "");
    // An empty extension becomes null, so the dialog adds none. `extension` outlives the Modal
    // call that uses its buffer.
    return Modal([&] { return FileDialog(window_, filterId, extension.empty() ? nullptr : extension.c_str(), save); });
}

std::optional<int> MainWindow::ShowOekakidsDialog(int mode) {
    return Modal([&] { return ShowTabletDialog(window_, mode); });
}

void MainWindow::ShowPopup(LPARAM position) {
    if (!popup_ || popupItems_.Items().empty()) return;
    POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    ClientToScreen(window_, &at);
    // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, so popup ids never reach
    // Command; 0 means the popup was dismissed.
    int id = TrackPopupMenu(popup_, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
    if (id > 0) popupItems_.Choose(id);
}

void MainWindow::OpenWithDialog() {
    Modal([&] {
        std::string path = FileDialog(window_, 50, nullptr, false);
        // True only when a path was chosen and the game opened.
        return !path.empty() && OpenGame(path);
    });
}

void MainWindow::SaveAsWithDialog() {
    // Needs a loaded game, whose folder and name are proposed for the target.
    if (!shell_.console.mapper) return;
    Modal([&] {
        std::string path = FileDialog(window_, 51, L"kor", true, shell_.GameFolder(), shell_.GameNameWith(".kor"));
        return !path.empty() && shell_.SaveAs(path);
    });
}

void MainWindow::SaveBmpWithDialog() {
    if (!shell_.console.mapper) return;
    Modal([&] {
        std::string path = FileDialog(window_, 52, L"bmp", true, shell_.GameFolder(), shell_.GameNameWith(".bmp"));
        return !path.empty() && shell_.SaveScreen(path);
    });
}

MenuState MainWindow::CurrentMenuState() { return shell_.MenuStateNow(); }

void MainWindow::UpdateMenuStates() {
    if (menu_) ApplyStates(menu_, MainMenu(), CurrentMenuState());
}

void MainWindow::RebuildMenus() {
    if (!menu_) return;
    MenuState state = CurrentMenuState();
    int language = CurrentLanguage();
    if (HMENU file = GetSubMenu(menu_, kFileMenu)) {
        // Recent-file items are deleted by id, and ids that are absent are ignored. They are then
        // inserted again from position 11 upward, so three files take positions 11, 12 and 13.
        for (int i = 0; i < kRecentCount; ++i) DeleteMenu(file, kCmdRecentFile + i, MF_BYCOMMAND);
        int position = kRecentFilePosition;
        for (const MenuEntry& entry : ExpandList(MenuList::RecentFiles, state, language))
            InsertMenuW(file, position++, MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(entry.id),
                        Widen(entry.text).c_str());
        if (HMENU folders = GetSubMenu(file, kRecentFolderPosition)) {
            ClearMenu(folders);
            AppendEntries(folders, ExpandList(MenuList::RecentFolders, state, language));
        }
    }
    if (HMENU edit = GetSubMenu(menu_, kEditMenu))
        if (HMENU devices = GetSubMenu(edit, kExtDevicePosition)) {
            ClearMenu(devices);
            AppendEntries(devices, ExpandList(MenuList::ExtDevices, state, language));
        }
    DrawMenuBar(window_);
}

void MainWindow::SetLanguageSources(std::vector<LanguageEntry> languages, std::vector<std::string> pluginAuthorLines) {
    languages_ = std::move(languages);
    pluginAuthorLines_ = std::move(pluginAuthorLines);
}

// Menu 103 and the title again, from the language now chosen.
void MainWindow::ReloadLanguage() {
    HMENU old = menu_;
    menu_ = LoadMainMenu();
    // The new menu goes on the window only when the old one was showing, so a bar hidden in full
    // screen stays hidden. The old handle is destroyed either way.
    if (GetMenu(window_) == old) SetMenu(window_, menu_);
    if (old) DestroyMenu(old);
    RebuildMenus();
    UpdateMenuStates();
    const char* title = GetString(kStrWindowTitle);
    SetWindowTextW(window_, Widen(title ? title : "").c_str());
}

void MainWindow::SetSizeMode(int mode, int width, int height) {
    if (fullScreen_) {
        // In full screen the size commands size the picture there.
        DisplayModeSettings& settings = shell_.settings.displayMode;
        settings.fullDrawSize = mode;
        // Only the custom mode keeps its width and height.
        if (mode == 3) {
            settings.fullDrawSizeX = width;
            settings.fullDrawSizeY = height;
        }
        RECT screen{};
        GetClientRect(window_, &screen);
        PlaceFullScreenPicture(screen.right, screen.bottom, mode, width, height);
        PlacePicture();
        // What the larger picture drew around the new one goes.
        host_.directDraw.ClearScreen();
        host_.Redraw();
        return;
    }
    if (mode == 2) {
        ShowWindow(window_, SW_MAXIMIZE);
        return;
    }
    // Restoring first lets a maximized window take the new size.
    ShowWindow(window_, SW_RESTORE);
    RECT rect{0, 0, width, height};
    AdjustWindowRect(&rect, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), GetMenu(window_) != nullptr);
    // The frame-adjusted size is set, so x2 asks for a client of 512x448.
    SetWindowPos(window_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps takes client height: correct once more.
    RECT client{};
    GetClientRect(window_, &client);
    if (client.bottom != height) {
        RECT outer{};
        GetWindowRect(window_, &outer);
        // If a wrapped bar left 429 of the 448 rows, the outer height grows by 19.
        SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + height - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    DisplayModeSettings& settings = shell_.settings.displayMode;
    settings.winDrawSize = mode;
    if (mode == 3) {
        settings.winDrawSizeX = width;
        settings.winDrawSizeY = height;
    }
}

// Where the picture is, for the mouse-driven devices.
void MainWindow::PlacePicture() {
    RECT picture = host_.PictureRect();
    PicturePlacement& place = shell_.display.placement;
    // A picture twice kPictureWidth wide gives a scaleX of 2.0.
    place.scaleX = (picture.right - picture.left) / static_cast<double>(kPictureWidth);
    place.scaleY = (picture.bottom - picture.top) / static_cast<double>(kPictureHeight);
    place.originX = picture.left;
    place.originY = picture.top;
}

void MainWindow::ListDisplayModes() {
    VideoModes& modes = shell_.videoModes;
    HDC screen = GetDC(nullptr);
    // Bits per pixel times planes gives the desktop's colour depth.
    modes.desktopBits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    modes.list.Clear();
    modes.directDraw = host_.directDraw.Available();
    if (modes.directDraw)
        host_.directDraw.ListModes(modes.list);
    else
        modes.list.Add({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), modes.desktopBits});
}

void MainWindow::StartSearch(const DisplayTarget& target) {
    searchTarget_ = target;
    search_.Start(target.fullScreen, target.situation);
    // Each later presentStep call from the host advances the search by one step.
    host_.presentStep = [this] { SearchStep(); };
}

void MainWindow::SearchStep() {
    auto setUp = [&](int32_t flags) { return host_.directDraw.Apply(flags, searchTarget_.mode); };
    auto drawTimed = [&]() -> std::optional<double> {
        LARGE_INTEGER frequency{}, start{}, end{};
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        if (!host_.Redraw()) return std::nullopt;
        QueryPerformanceCounter(&end);
        // Milliseconds from the performance counter: 2,500,000 counts at 10 MHz give 250.0. A zero
        // frequency gives 0.0, and a failed Redraw gives nullopt.
        return frequency.QuadPart ? 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                        static_cast<double>(frequency.QuadPart)
                                  : 0.0;
    };
    if (!search_.Step(shell_.display, shell_.settings.displayMode, setUp, drawTimed)) return;
    // A finished search stops stepping and writes the settings it found to the profile.
    host_.presentStep = nullptr;
    shell_.settings.displayMode.Write(shell_.profile);
}

void MainWindow::OpenVideoDialog() {
    int mode = Modal([&] {
        return ShowVideoDialog(window_, shell_.videoModes, shell_.settings.displayMode, shell_.profile);
    });
    // Copied whatever the dialog returned. A negative mode switches nothing.
    shell_.display.noMessage = shell_.settings.displayMode.noMessage;
    if (mode >= 0) Modal([&] {
        SwitchDisplayMode(mode, true);
        return 0;
    });
}

void MainWindow::SwitchDisplayMode(int index, bool ask) {
    VideoModes& modes = shell_.videoModes;
    std::optional<DisplayTarget> target = modes.Target(index);
    if (!target) return;
    // A user's switch asks first; at start-up a situation not yet searched
    // is searched without a question.
    bool search = modes.SearchNeeded(index);
    if (ask && search && !ShowStringMessage(host_, MessageKind::Question, kStrScanQuestion)) return;
    // Any running search stops before the mode changes under it.
    host_.presentStep = nullptr;
    if (target->fullScreen && EnterFullScreen(*target)) {
        modes.current = target->index;
        shell_.display.fullScreen = true;
        PlacePicture();
        if (search) StartSearch(*target);
        host_.Redraw();
        return;
    }
    // Reached when full screen was not entered or the target is a window: the window comes back.
    LeaveFullScreen();
    modes.current = 0;
    host_.SetPictureRect(nullptr);
    // A window method that cannot be set up leaves GDI, with the message.
    bool failed = target->fullScreen || !host_.directDraw.Apply(modes.Target(0)->flags, {});
    if (!target->fullScreen && !failed && search) StartSearch(*modes.Target(0));
    DisplayTarget window = *modes.Target(0);
    // A custom size with a side of zero or less falls back to x1.
    if (window.sizeMode == 3 && (window.sizeX <= 0 || window.sizeY <= 0)) window.sizeMode = 0;
    const int sizes[4][2] = {{kPictureWidth, kPictureHeight}, {512, 448}, {0, 0}, {window.sizeX, window.sizeY}};
    SetSizeMode(window.sizeMode, sizes[window.sizeMode][0], sizes[window.sizeMode][1]);
    SetWindowPos(window_, shell_.settings.displayMode.topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PlacePicture();
    if (failed) ShowStringMessage(host_, MessageKind::Error, kStrResolutionFailure);
}

// Full screen through GDI: the window without frame over the whole screen
// (only the desktop's own mode), the picture placed by the size mode; the
// menu bar shows while the game stops.
bool MainWindow::EnterFullScreen(const DisplayTarget& target) {
    int screenWidth = target.mode.width, screenHeight = target.mode.height;
    // Without DirectDraw, only the desktop's current mode can be used.
    if (!host_.directDraw.Available() &&
        (screenWidth != GetSystemMetrics(SM_CXSCREEN) || screenHeight != GetSystemMetrics(SM_CYSCREEN) ||
         target.mode.bitsPerPixel != shell_.videoModes.desktopBits))
        return false;
    if (!host_.directDraw.Apply(target.flags, target.mode)) return false;
    if (!fullScreen_) {
        // The windowed placement is saved only on the first entry. A switch between full-screen
        // modes keeps it.
        windowedPlacement_.length = sizeof windowedPlacement_;
        GetWindowPlacement(window_, &windowedPlacement_);
        SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        if (shell_.console.machine.RunState == 1) SetMenu(window_, nullptr);
        SetWindowPos(window_, HWND_TOP, 0, 0, screenWidth, screenHeight, SWP_FRAMECHANGED);
        fullScreen_ = true;
    } else {
        // From one full-screen mode to another: the window covers the new
        // screen, so the mouse reaches all of it.
        SetWindowPos(window_, HWND_TOP, 0, 0, screenWidth, screenHeight, SWP_NOACTIVATE);
    }
    PlaceFullScreenPicture(screenWidth, screenHeight, target.sizeMode, target.sizeX, target.sizeY);
    return true;
}

// The picture in full screen: x1 or x2 in the middle, the whole screen, or
// the custom size in the middle.
void MainWindow::PlaceFullScreenPicture(int screenWidth, int screenHeight, int sizeMode, int sizeX, int sizeY) {
    const int sizes[4][2] = {{kPictureWidth, kPictureHeight}, {512, 448}, {screenWidth, screenHeight}, {sizeX, sizeY}};
    // An unknown mode, or a custom one with a side of 0 or less, becomes x1.
    const int mode = sizeMode < 0 || sizeMode > 3 || (sizeMode == 3 && (sizeX <= 0 || sizeY <= 0)) ? 0 : sizeMode;
    // The picture is centred and clamped to 0. For example, x2 on a 1024x768 screen gives left
    // 256, top 160, right 768 and bottom 608, and a picture larger than the screen starts at the
    // corner.
    RECT picture{std::max(0, (screenWidth - sizes[mode][0]) / 2), std::max(0, (screenHeight - sizes[mode][1]) / 2),
                 0, 0};
    picture.right = picture.left + sizes[mode][0];
    picture.bottom = picture.top + sizes[mode][1];
    host_.SetPictureRect(&picture);
}

void MainWindow::LeaveFullScreen() {
    if (!fullScreen_) return;
    fullScreen_ = false;
    // The exclusive level and the display mode go first; the window's own
    // method is set up by whoever switches to it.
    host_.presentStep = nullptr;
    host_.directDraw.Release();
    host_.SetPictureRect(nullptr);
    shell_.videoModes.current = 0;
    shell_.display.fullScreen = false;
    SetWindowLongPtrW(window_, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetMenu(window_, menu_);
    SetWindowPlacement(window_, &windowedPlacement_);
    // SWP_FRAMECHANGED makes the new style's frame take effect.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void MainWindow::ToggleMenuBar() {
    SetMenu(window_, GetMenu(window_) ? nullptr : menu_);
    ShowWindow(window_, SW_SHOW);
}

void MainWindow::WriteWindowShot() {
    // The client area as the screen shows it.
    RECT client{};
    GetClientRect(window_, &client);
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    int width = client.right, height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = TopDownBitmap(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<uint32_t> pixels;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // Copies from the screen DC at the client's screen position, so anything covering the
        // window is captured too.
        BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
        GdiFlush();
        auto* p = static_cast<const uint32_t*>(bits);
        // The count is taken in size_t so that width times height cannot overflow int.
        pixels.assign(p, p + static_cast<size_t>(width) * height);
        // The top byte is cleared, leaving 24-bit colour.
        for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // A test finds a missing file; there is nobody to tell otherwise.
    if (!pixels.empty()) WritePngFile(options_.windowShot, width, height, pixels);
}

void MainWindow::Close() {
    if (!options_.windowShot.empty()) WriteWindowShot();
    debugView_.Close();
    shell_.driver.closing = true;
    if (fullScreen_) {
        // In full screen, the placement saved on entry is stored rather than the frameless
        // popup's.
        std::memcpy(shell_.settings.placement.bytes.data(), &windowedPlacement_, sizeof windowedPlacement_);
    } else {
        RECT client{};
        GetClientRect(window_, &client);
        // The profile is written only when RememberWindowSize returns true.
        if (RememberWindowSize(shell_.settings.displayMode, client.right, client.bottom, IsZoomed(window_)))
            shell_.settings.displayMode.Write(shell_.profile);
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(window_, &placement);
        std::memcpy(shell_.settings.placement.bytes.data(), &placement, sizeof placement);
    }
    // No present step may run once DirectDraw is unloaded.
    host_.presentStep = nullptr;
    host_.directDraw.Unload();
    // DestroyWindow sends WM_DESTROY, which runs Destroy.
    DestroyWindow(window_);
}

void MainWindow::Destroy() {
    // The input side stops reaching this window before it goes.
    shell_.input.window = nullptr;
    if (popup_) DestroyMenu(popup_);
    popup_ = nullptr;
    shell_.console.machine.RunState = 0;
    shell_.driver.StopTimer();
    // Ends the message loop after the timer is stopped and the machine halted.
    PostQuitMessage(0);
}

}  // namespace korvanta
