// Menu 103, the main window's menu, described once. The Windows resource
// script and the Linux program's menu bar are both built from this tree:
// the command ids, the structure, the texts in each language the program
// carries, and the tests that gray items and set check marks. Menus and
// shortcut keys ask the same "allowed now?" question (CommandAllowed).
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui_text.h"

namespace korvanta {

// Command ids (WM_COMMAND ids of the Windows program).
enum Command : int {
    kCmdRecentFile = 1000,    // 1000-1003: entries 1-4 of the recent files
    kCmdRecentFolder = 2000,  // 2000-2003: entries 1-4 of the recent folders
    kCmdExtDevice = 3000,     // 3000-3009: the board's expansion-device items
    kCmdClose = 40001,
    kCmdDebug = 40002,
    kCmdSizeX1 = 40005,
    kCmdSizeX2 = 40006,
    kCmdSizeX3 = 40007,
    kCmdMaximize = 40008,
    kCmdVideoOptions = 40009,
    kCmdSound = 40010,
    kCmdReset = 40011,
    kCmdStop = 40012,
    kCmdRun = 40013,
    kCmdHardReset = 40014,
    kCmdAllReset = 40015,
    kCmdFullScreen = 40016,
    kCmdSpeed = 40017,
    kCmdLanguage = 40018,
    kCmdDisk1A = 40020,  // 40020-40023: insert disk 1A, 1B, 2A, 2B
    kCmdDisk1B = 40021,
    kCmdDisk2A = 40022,
    kCmdDisk2B = 40023,
    kCmdEject = 40024,
    kCmdAbout = 40025,
    kCmdKeys = 40026,
    kCmdSaveAs = 40028,
    kCmdSaveBmp = 40030,
    kCmdProperty = 40031,
    kCmdNoRecentFolder = 40033,  // grayed placeholder of the recent folders
    kCmdSaveSettings = 40035,
    kCmdLoad = 40036,
    kCmdSlot0 = 40037,  // 40037-40046: snapshot slot 0-9 (slot 0 shown as 10)
    kCmdNoExtDevice = 40051,  // grayed placeholder of the expansion devices
    kCmdMoviePlay = 40054,
    kCmdMovieRecord = 40055,
    kCmdMovieStop = 40056,
    kCmdCreateNes = 57600,
    kCmdOpen = 57601,
    kCmdSave = 57603,
};

inline constexpr int kMenuId = 103;
inline constexpr int kRecentCount = 4;
inline constexpr int kExtDeviceItemsMax = 10;
inline constexpr int kSlotCount = 10;

// What the enabled and checked tests look at; the window fills it when a
// menu opens (and before a shortcut runs).
struct MenuState {
    bool gameLoaded = false;      // a current board exists
    bool running = false;         // RunState is 1
    bool movieActive = false;     // a movie is recorded or replayed
    bool fullScreenAvailable = true;
    bool diskSystem = false;      // the board is the Disk System
    int slot = 0;                 // the current snapshot slot
    // The dynamic lists: empty strings are free entries.
    std::array<std::string, kRecentCount> recentFiles;
    std::array<std::string, kRecentCount> recentFolders;
    std::array<std::string, kExtDeviceItemsMax> extDevices;  // the board's menu texts
    // Commands the host cannot carry out yet (grayed).
    std::span<const int> unavailable;
};

// Parts of a submenu the window fills at run time: the recent files (items
// 1000-1003, inserted in the File menu), the recent folders (2000-2003, with
// placeholder 40033 when none) and the board's items (3000-3009, with
// placeholder 40051 when none).
enum class MenuList : uint8_t { None, RecentFiles, RecentFolders, ExtDevices };

enum class MenuKind : uint8_t { Command, Submenu, Separator, List };

struct MenuItem {
    MenuKind kind = MenuKind::Command;
    int id = 0;  // the command id of a Command item
    UiText text;  // "&" access keys; "\t" before a key named at the right
    bool (*enabled)(const MenuState&) = nullptr;  // null: always enabled
    bool (*checked)(const MenuState&) = nullptr;  // null: never checked
    std::span<const MenuItem> children;           // a Submenu's items
    MenuList list = MenuList::None;               // a List item's contents
};

// The top-level menus, in bar order: File, Edit, Settings, "?". The File
// menu has the recent folders at position 10 and the recent files at 11
// (before its last separator); Edit has the expansion devices at 3.
std::span<const MenuItem> MainMenu();

// The item of a command id in the tree, or null (dynamic ids included:
// they have no item of their own).
const MenuItem* FindMenuItem(int command);

// Whether a command may run now: its item's enabled test, the host's
// unavailable list, and for the dynamic ids an existing entry. Ids on no
// menu are not allowed.
bool CommandAllowed(int command, const MenuState& state);
bool CommandChecked(int command, const MenuState& state);

// The command a shortcut key (KeyConfig's kShortcut*) stands for, for the
// "allowed now?" test: pause needs a game as Reset does, and the disk side
// key needs the Disk System as the disk items do.
int ShortcutCommand(int shortcut);
bool ShortcutAllowed(int shortcut, const MenuState& state);

// The items a List expands to now: (command id, text) pairs, the placeholder
// (grayed) when the list is empty.
struct MenuEntry {
    int id = 0;
    std::string text;
    bool enabled = true;
};
std::vector<MenuEntry> ExpandList(MenuList list, const MenuState& state, int languageId);

// A recent file's menu text: "&N " and the path shortened to about 20
// characters (the file name kept whole when it fits).
std::string RecentFileText(int number, std::string_view path);

// A text without its "&" access-key marks ("&&" stays one "&"), the part
// before "\t"; and the part after it (the key shown at the right).
std::string MenuLabel(std::string_view text);
std::string MenuKeyText(std::string_view text);

}  // namespace korvanta
