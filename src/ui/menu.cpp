/*
 * Describes the main window's menu as constexpr tables of MenuItem, built by the Cmd, Sub, Sep and
 * List helpers, and answers questions about that tree. Submenus point at their child arrays
 * through spans, so FindMenuItem can walk the tree recursively from kMainMenu. The enabled and
 * checked tests are plain functions of a MenuState that the caller fills before asking.
 * CommandAllowed and CommandChecked combine these tests with the host's unavailable list and the
 * dynamic id ranges. ExpandList, RecentFileText, MenuLabel and MenuKeyText turn the state and the
 * texts into the strings a menu bar shows.
 */
#include "ui/menu.h"

#include <algorithm>
#include <cstdio>

#include "input/key_config.h"
#include "text/strings.h"

namespace korvanta {
namespace {

// Enabled tests read only the MenuState; an item built without one is always enabled.
bool NeedsGame(const MenuState& s) { return s.gameLoaded; }
bool CanRun(const MenuState& s) { return s.gameLoaded && !s.running; }
bool CanStop(const MenuState& s) { return s.gameLoaded && s.running; }
bool CanStopMovie(const MenuState& s) { return s.gameLoaded && s.movieActive; }
bool CanFullScreen(const MenuState& s) { return s.fullScreenAvailable; }
bool DiskBoard(const MenuState& s) { return s.gameLoaded && s.diskSystem; }

// Each slot item gets its own instantiation, so one function pointer per item can compare the
// state's slot against a fixed number.
template <int Slot>
bool SlotChecked(const MenuState& s) {
    return s.slot == Slot;
}

// The helpers fill MenuItem in its declared field order and leave every unused part empty.
// Submenus, separators and lists get id 0, so Find can never return them for a command id.
constexpr MenuItem Cmd(int id, UiText text, bool (*enabled)(const MenuState&) = nullptr,
                       bool (*checked)(const MenuState&) = nullptr) {
    return MenuItem{MenuKind::Command, id, text, enabled, checked, {}, MenuList::None};
}
constexpr MenuItem Sub(UiText text, std::span<const MenuItem> children) {
    return MenuItem{MenuKind::Submenu, 0, text, nullptr, nullptr, children, MenuList::None};
}
constexpr MenuItem Sep() { return MenuItem{MenuKind::Separator, 0, {}, nullptr, nullptr, {}, MenuList::None}; }
constexpr MenuItem List(MenuList list) {
    return MenuItem{MenuKind::List, 0, {}, nullptr, nullptr, {}, list};
}

// Every disk item uses DiskBoard, so the whole submenu is gray unless a Disk System game is
// loaded.
constexpr MenuItem kDiskMenu[] = {
    Cmd(kCmdDisk1A, {"Disk 1 Side &A", "ディスク1 A面(&A)", "磁碟1 A面(&A)"}, DiskBoard),
    Cmd(kCmdDisk1B, {"Disk 1 Side &B", "ディスク1 B面(&B)", "磁碟1 B面(&B)"}, DiskBoard),
    Cmd(kCmdDisk2A, {"Disk 2 Side A", "ディスク2 A面", "磁碟2 A面"}, DiskBoard),
    Cmd(kCmdDisk2B, {"Disk 2 Side B", "ディスク2 B面", "磁碟2 B面"}, DiskBoard),
    Sep(),
    Cmd(kCmdEject, {"&Eject", "イジェクト(&E)", "退出(&E)"}, DiskBoard),
};

constexpr MenuItem kNewMenu[] = {
    Cmd(kCmdCreateNes, {"&Create NES...", "NESファイル作成(&C)...", "建立 NES(&C)..."}),
    Cmd(kCmdSaveBmp, {"Save &BMP...", "BMP保存(&B)...", "儲存 BMP(&B)..."}, NeedsGame),
};

constexpr MenuItem kRecentFolderMenu[] = {
    List(MenuList::RecentFolders),
};

// Position 10 is the recent folders, 11 the recent files (before the last
// separator).
constexpr MenuItem kFileMenu[] = {
    Cmd(kCmdOpen, {"&Open...", "開く(&O)...", "開啟(&O)..."}),
    Sep(),
    Cmd(kCmdLoad, {"&Load", "ロード(&L)", "載入(&L)"}, NeedsGame),
    Cmd(kCmdSave, {"&Save", "セーブ(&S)", "儲存(&S)"}, NeedsGame),
    Cmd(kCmdSaveAs, {"Save &As...", "名前を付けて保存(&A)...", "另存新檔(&A)..."}, NeedsGame),
    Sep(),
    Cmd(kCmdProperty, {"&Property...", "プロパティ(&P)...", "內容(&P)..."}),
    Sub({"&Disk", "ディスク(&D)", "磁碟(&D)"}, kDiskMenu),
    Sub({"&New", "新規(&N)", "新增(&N)"}, kNewMenu),
    Sep(),
    Sub({"Recent &folders", "最近使ったフォルダ(&F)", "最近的資料夾(&F)"}, kRecentFolderMenu),
    List(MenuList::RecentFiles),
    Sep(),
    Cmd(kCmdClose, {"&Close", "終了(&X)", "結束(&X)"}),
};

constexpr MenuItem kExtDeviceMenu[] = {
    List(MenuList::ExtDevices),
};

// Slot 0 is shown as 10 and comes last.
constexpr MenuItem kSlotMenu[] = {
    Cmd(kCmdSlot0 + 1, {"&1\tAlt+1"}, nullptr, SlotChecked<1>),
    Cmd(kCmdSlot0 + 2, {"&2\tAlt+2"}, nullptr, SlotChecked<2>),
    Cmd(kCmdSlot0 + 3, {"&3\tAlt+3"}, nullptr, SlotChecked<3>),
    Cmd(kCmdSlot0 + 4, {"&4\tAlt+4"}, nullptr, SlotChecked<4>),
    Cmd(kCmdSlot0 + 5, {"&5\tAlt+5"}, nullptr, SlotChecked<5>),
    Cmd(kCmdSlot0 + 6, {"&6\tAlt+6"}, nullptr, SlotChecked<6>),
    Cmd(kCmdSlot0 + 7, {"&7\tAlt+7"}, nullptr, SlotChecked<7>),
    Cmd(kCmdSlot0 + 8, {"&8\tAlt+8"}, nullptr, SlotChecked<8>),
    Cmd(kCmdSlot0 + 9, {"&9\tAlt+9"}, nullptr, SlotChecked<9>),
    Cmd(kCmdSlot0, {"1&0\tAlt+0"}, nullptr, SlotChecked<0>),
};

constexpr MenuItem kMovieMenu[] = {
    Cmd(kCmdMoviePlay, {"&Play...", "再生(&P)...", "播放(&P)..."}, NeedsGame),
    Cmd(kCmdMovieRecord, {"&Record...", "録画(&R)...", "錄製(&R)..."}, NeedsGame),
    Cmd(kCmdMovieStop, {"&Stop", "停止(&S)", "停止(&S)"}, CanStopMovie),
};

// Position 3 is the expansion devices.
constexpr MenuItem kEditMenu[] = {
    Cmd(kCmdReset, {"&Reset", "リセット(&R)", "重置(&R)"}, NeedsGame),
    Cmd(kCmdRun, {"R&un", "実行(&U)", "執行(&U)"}, CanRun),
    Cmd(kCmdStop, {"S&top", "停止(&T)", "停止(&T)"}, CanStop),
    Sub({"E&xt.Device", "拡張デバイス(&X)", "擴充裝置(&X)"}, kExtDeviceMenu),
    Cmd(kCmdHardReset, {"&Hard reset", "ハードリセット(&H)", "硬體重置(&H)"}, NeedsGame),
    Cmd(kCmdAllReset, {"A&ll reset", "オールリセット(&L)", "全部重置(&L)"}, NeedsGame),
    Sep(),
    Sub({"Save &number", "セーブ番号(&N)", "存檔編號(&N)"}, kSlotMenu),
    Sub({"&Movie", "ムービー(&M)", "影片(&M)"}, kMovieMenu),
    Sep(),
    Cmd(kCmdDebug, {"&Debug...", "デバッグ(&D)...", "除錯(&D)..."}, NeedsGame),
};

constexpr MenuItem kDisplayMenu[] = {
    Cmd(kCmdFullScreen, {"&Full screen\tAlt+Enter", "フルスクリーン(&F)\tAlt+Enter", "全螢幕(&F)\tAlt+Enter"},
        CanFullScreen),
    Sep(),
    Cmd(kCmdSizeX1, {"x&1"}),
    Cmd(kCmdSizeX2, {"x&2"}),
    Cmd(kCmdSizeX3, {"x&3"}),
    Cmd(kCmdMaximize, {"&Maximize", "最大化(&M)", "最大化(&M)"}),
    Sep(),
    Cmd(kCmdVideoOptions, {"&Options...", "オプション(&O)...", "選項(&O)..."}),
};

constexpr MenuItem kSettingsMenu[] = {
    Sub({"&Display", "画面(&D)", "顯示(&D)"}, kDisplayMenu),
    Cmd(kCmdSpeed, {"S&peed...", "速度(&P)...", "速度(&P)..."}),
    Cmd(kCmdKeys, {"&Keys...", "キー(&K)...", "按鍵(&K)..."}),
    Cmd(kCmdSound, {"S&ound...", "サウンド(&O)...", "音效(&O)..."}),
    Cmd(kCmdLanguage, {"&Language...", "言語(&L)...", "語言(&L)..."}),
    Cmd(kCmdSaveSettings, {"Sa&ve...", "セーブ設定(&V)...", "存檔設定(&V)..."}),
};

constexpr MenuItem kHelpMenu[] = {
    Cmd(kCmdAbout, {"&Version information...", "バージョン情報(&V)...", "版本資訊(&V)..."}),
};

constexpr MenuItem kMainMenu[] = {
    Sub({"&File", "ファイル(&F)", "檔案(&F)"}, kFileMenu),
    Sub({"&Edit", "編集(&E)", "編輯(&E)"}, kEditMenu),
    Sub({"&Settings", "設定(&S)", "設定(&S)"}, kSettingsMenu),
    Sub({"&?", "&?", "&?"}, kHelpMenu),
};

// This is shown as the grayed entry when every recent folder slot is empty.
constexpr UiText kNoRecentFolderText{"(None)", "(なし)", "(無)"};

// The search is depth-first in menu order and returns the first Command item with the id. List
// items have no id and are skipped, which is why the dynamic ids find nothing here.
const MenuItem* Find(std::span<const MenuItem> items, int command) {
    for (const MenuItem& item : items) {
        if (item.kind == MenuKind::Command && item.id == command) return &item;
        if (item.kind == MenuKind::Submenu)
            if (const MenuItem* found = Find(item.children, command)) return found;
    }
    return nullptr;
}

// The range is half-open. For example, InRange(1003, 1000, 4) is true and InRange(1004, 1000, 4)
// is false.
bool InRange(int command, int first, int count) { return command >= first && command < first + count; }

// The count includes every byte except UTF-8 continuation bytes (10xxxxxx), so it gives the number
// of characters, not bytes.
size_t Utf8Length(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The first `count` characters of a UTF-8 text.
std::string_view Utf8Prefix(std::string_view text, size_t count) {
    // The loop stops at the lead byte of character count+1, so a cut never splits a multibyte
    // sequence. A count at or beyond the length returns the whole text. For example, "日本x" with
    // count 1 returns the three bytes of 日.
    size_t i = 0;
    for (size_t seen = 0; i < text.size(); ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
    }
    return text.substr(0, i);
}

}  // namespace

std::span<const MenuItem> MainMenu() { return kMainMenu; }

const MenuItem* FindMenuItem(int command) { return Find(kMainMenu, command); }

// The host's unavailable list is checked first and overrides every other test, including for
// dynamic ids.
bool CommandAllowed(int command, const MenuState& state) {
    if (std::find(state.unavailable.begin(), state.unavailable.end(), command) != state.unavailable.end())
        return false;
    // The dynamic ranges are tested before the tree lookup because their ids have no item of their
    // own. Each one is allowed only while its entry is non-empty, and expansion devices also need
    // a loaded game.
    if (InRange(command, kCmdRecentFile, kRecentCount)) return !state.recentFiles[command - kCmdRecentFile].empty();
    if (InRange(command, kCmdRecentFolder, kRecentCount))
        return !state.recentFolders[command - kCmdRecentFolder].empty();
    if (InRange(command, kCmdExtDevice, kExtDeviceItemsMax))
        return state.gameLoaded && !state.extDevices[command - kCmdExtDevice].empty();
    // An id that is on no menu gives null here, so it is refused.
    const MenuItem* item = FindMenuItem(command);
    return item && (!item->enabled || item->enabled(state));
}

// The result is false both for unknown ids and for items without a checked test, such as every
// dynamic id.
bool CommandChecked(int command, const MenuState& state) {
    const MenuItem* item = FindMenuItem(command);
    return item && item->checked && item->checked(state);
}

// Unknown shortcuts return 0. No Command item has id 0, so ShortcutAllowed refuses them through
// CommandAllowed.
int ShortcutCommand(int shortcut) {
    switch (shortcut) {
        case kShortcutPause: return kCmdReset;  // any game: pause and resume alike
        case kShortcutSave: return kCmdSave;
        case kShortcutUndo: return kCmdLoad;
        case kShortcutSide: return kCmdDisk1A;
        case kShortcutEject: return kCmdEject;
        case kShortcutReset: return kCmdReset;
        default: return 0;
    }
}

bool ShortcutAllowed(int shortcut, const MenuState& state) { return CommandAllowed(ShortcutCommand(shortcut), state); }

// The caller replaces a List item with these entries. Each entry's id comes from its slot index,
// so the menu command maps straight back to the array element.
std::vector<MenuEntry> ExpandList(MenuList list, const MenuState& state, int languageId) {
    std::vector<MenuEntry> entries;
    switch (list) {
        case MenuList::RecentFiles:
            for (int i = 0; i < kRecentCount; ++i)
                if (!state.recentFiles[i].empty())
                    entries.push_back({kCmdRecentFile + i, RecentFileText(i + 1, state.recentFiles[i])});
            break;
        case MenuList::RecentFolders:
            for (int i = 0; i < kRecentCount; ++i)
                if (!state.recentFolders[i].empty())
                    entries.push_back({kCmdRecentFolder + i, "&" + std::to_string(i + 1) + " " + state.recentFolders[i]});
            if (entries.empty()) entries.push_back({kCmdNoRecentFolder, kNoRecentFolderText.For(languageId), false});
            break;
        case MenuList::ExtDevices:
            // The board's texts go in at the top one by one, so the last
            // comes first.
            for (int i = 0; i < kExtDeviceItemsMax && state.gameLoaded; ++i) {
                // The scan stops at the first empty text, so any texts after a gap are not shown.
                // For example, {"A","B","","C"} expands to B, A.
                if (state.extDevices[i].empty()) break;
                entries.insert(entries.begin(), {kCmdExtDevice + i, state.extDevices[i]});
            }
            if (entries.empty()) entries.push_back({kCmdNoExtDevice, StringText(kStrNoExtDevice).For(languageId), false});
            break;
        case MenuList::None: break;
    }
    return entries;
}

// Lengths are counted in UTF-8 characters, not bytes. The separator found last, either backslash
// or slash, is reused in the shortened text.
std::string RecentFileText(int number, std::string_view path) {
    size_t cut = path.find_last_of("\\/");
    // A path with no separator is treated as a bare name, and a backslash is used if a separator
    // has to be added.
    char separator = cut == std::string_view::npos ? '\\' : path[cut];
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    size_t nameLength = Utf8Length(name);
    std::string shortForm;
    // This branch handles a name of 20 characters or more. The folder is dropped and the name is
    // cut to 16 characters. For example, "C:\x\abcdefghijklmnopqrstuv.nes" gives
    // "...\abcdefghijklmnop...".
    if (nameLength >= 20) {
        shortForm = std::string("...") + separator + std::string(Utf8Prefix(name, 16)) + "...";
    } else if (Utf8Length(path) > 20) {
        shortForm = std::string(Utf8Prefix(path, 20 - nameLength)) + "..." + separator + std::string(name);
    } else {
        shortForm = std::string(path);
    }
    return "&" + std::to_string(number) + " " + shortForm;
}

// For example, "Save &As...\tCtrl+S" gives "Save As...", and "A&&B" gives "A&B". A lone "&" at the
// end is dropped.
std::string MenuLabel(std::string_view text) {
    text = text.substr(0, text.find('\t'));
    std::string label;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') label += '&', ++i;
            continue;
        }
        label += text[i];
    }
    return label;
}

// For example, "&1\tAlt+1" gives "Alt+1". A text without a tab gives an empty string.
std::string MenuKeyText(std::string_view text) {
    size_t tab = text.find('\t');
    return tab == std::string_view::npos ? std::string() : std::string(text.substr(tab + 1));
}

}  // namespace korvanta
