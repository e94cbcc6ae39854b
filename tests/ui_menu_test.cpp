/*
 * Checks the menu model without any window: the main menu tree and where its dynamic lists sit,
 * whether a command is allowed or checked for a MenuState, how lists expand to items, how labels
 * and recent-file texts are built, how AddRecent orders paths and how PopupMenuRegistry hands out
 * ids. Most checks set a few MenuState fields and then ask the same question the menu would.
 */
#include <gtest/gtest.h>

#include <set>

#include "input/key_config.h"
#include "ui/menu.h"
#include "ui/popup_menu.h"
#include "ui/recent_list.h"

namespace korvanta {
namespace {

// Depth-first walk that keeps only command ids. Submenus are entered, while separators and list
// markers add nothing, so the uniqueness check counts each command once per appearance.
void CollectIds(std::span<const MenuItem> items, std::vector<int>& ids) {
    for (const MenuItem& item : items) {
        if (item.kind == MenuKind::Command) ids.push_back(item.id);
        if (item.kind == MenuKind::Submenu) CollectIds(item.children, ids);
    }
}

TEST(MainMenu, EveryCommandOnceAndTheListsAtTheirPositions) {
    std::vector<int> ids;
    CollectIds(MainMenu(), ids);
    // The set is as large as the vector only when no command id appears twice anywhere in the
    // tree.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    for (int id : std::initializer_list<int>{kCmdOpen, kCmdLoad, kCmdSave, kCmdSaveAs, kCmdProperty, kCmdDisk1A, kCmdDisk2B, kCmdEject,
                   kCmdCreateNes, kCmdSaveBmp, kCmdClose, kCmdReset, kCmdRun, kCmdStop, kCmdHardReset, kCmdAllReset,
                   kCmdSlot0, kCmdSlot0 + 9, kCmdDebug, kCmdMoviePlay, kCmdMovieRecord, kCmdMovieStop,
                   kCmdFullScreen, kCmdSizeX1, kCmdSizeX2, kCmdSizeX3, kCmdMaximize, kCmdVideoOptions, kCmdSpeed,
                   kCmdKeys, kCmdSound, kCmdLanguage, kCmdSaveSettings, kCmdAbout})
        EXPECT_NE(FindMenuItem(id), nullptr) << id;

    auto menu = MainMenu();
    ASSERT_EQ(menu.size(), 4u);
    const auto& file = menu[0].children;
    ASSERT_GT(file.size(), 12u);
    // File's fixed layout: item 10 is a submenu led by the recent-folder list, 11 is the
    // recent-file list and 12 the separator after it. An item inserted before them shifts these
    // indices.
    EXPECT_EQ(file[10].kind, MenuKind::Submenu);
    EXPECT_EQ(file[10].children[0].list, MenuList::RecentFolders);
    EXPECT_EQ(file[11].list, MenuList::RecentFiles);
    EXPECT_EQ(file[12].kind, MenuKind::Separator);
    EXPECT_EQ(menu[1].children[3].children[0].list, MenuList::ExtDevices);
    EXPECT_EQ(MenuLabel(menu[0].text.For(kLanguageEnglish)), "File");
    EXPECT_EQ(MenuLabel(menu[0].text.For(kLanguageJapanese)), "ファイル(F)");
    EXPECT_EQ(menu[0].text.For(0x407), "&File");  // a language of no menu: English
}

TEST(MainMenu, StatesFollowGameRunMovieAndBoard) {
    struct Case {
        const char* name;
        MenuState state;
        std::vector<int> enabled, grayed;
    };
    MenuState none;
    MenuState running;
    running.gameLoaded = running.running = true;
    MenuState stopped;
    stopped.gameLoaded = true;
    MenuState disk = running;
    disk.diskSystem = true;
    disk.movieActive = true;
    disk.fullScreenAvailable = false;
    // Each case lists commands that must be allowed and commands that must be grayed; any command
    // in neither list goes unchecked for that state. The disk case starts from running, so its
    // disk and movie flags are tested on top of a running game.
    const Case cases[] = {
        {"no game", none, {kCmdOpen, kCmdCreateNes, kCmdSpeed, kCmdFullScreen},
         {kCmdStop, kCmdRun, kCmdReset, kCmdHardReset, kCmdAllReset, kCmdDebug, kCmdSave, kCmdLoad, kCmdSaveAs,
          kCmdSaveBmp, kCmdMoviePlay, kCmdMovieRecord, kCmdMovieStop, kCmdDisk1A, kCmdEject}},
        {"running", running, {kCmdStop, kCmdReset, kCmdSave, kCmdMoviePlay, kCmdMovieRecord},
         {kCmdRun, kCmdMovieStop, kCmdDisk1A, kCmdEject}},
        {"stopped", stopped, {kCmdRun, kCmdHardReset}, {kCmdStop}},
        {"disk with movie", disk, {kCmdDisk1A, kCmdDisk2B, kCmdEject, kCmdMovieStop}, {kCmdFullScreen}},
    };
    for (const Case& c : cases) {
        for (int id : c.enabled) EXPECT_TRUE(CommandAllowed(id, c.state)) << c.name << " " << id;
        for (int id : c.grayed) EXPECT_FALSE(CommandAllowed(id, c.state)) << c.name << " " << id;
    }
    EXPECT_FALSE(CommandAllowed(12345, running));
    int unavailable[] = {kCmdSpeed};
    // unavailable is a view onto the local array. Listing a command there refuses it even when the
    // rest of the state allows it.
    running.unavailable = unavailable;
    EXPECT_FALSE(CommandAllowed(kCmdSpeed, running));
}

TEST(MainMenu, ShortcutsAskTheSameQuestion) {
    MenuState state;
    for (int s = 0; s < kShortcutCount; ++s) EXPECT_FALSE(ShortcutAllowed(s, state)) << s;
    state.gameLoaded = true;
    EXPECT_TRUE(ShortcutAllowed(kShortcutPause, state));
    EXPECT_TRUE(ShortcutAllowed(kShortcutSave, state));
    // A loaded game allows pause and save, but the side shortcut also needs diskSystem.
    EXPECT_FALSE(ShortcutAllowed(kShortcutSide, state));
    EXPECT_FALSE(ShortcutAllowed(kShortcutEject, state));
    state.diskSystem = true;
    EXPECT_TRUE(ShortcutAllowed(kShortcutSide, state));
}

TEST(MainMenu, ExactlyTheCurrentSlotIsChecked) {
    for (int slot : {0, 5, 9}) {
        MenuState state;
        state.slot = slot;
        for (int i = 0; i < kSlotCount; ++i) EXPECT_EQ(CommandChecked(kCmdSlot0 + i, state), i == slot);
    }
    EXPECT_EQ(MenuLabel(FindMenuItem(kCmdSlot0)->text.For(kLanguageEnglish)), "10");
    EXPECT_EQ(MenuKeyText(FindMenuItem(kCmdSlot0)->text.For(kLanguageEnglish)), "Alt+0");
}

TEST(MainMenu, ListsExpandToEntriesOrPlaceholders) {
    MenuState state;
    // With an empty state the folder list and the device list each expand to a single placeholder
    // item, while the recent-file list expands to nothing.
    auto folders = ExpandList(MenuList::RecentFolders, state, kLanguageEnglish);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].id, kCmdNoRecentFolder);
    EXPECT_FALSE(folders[0].enabled);
    auto devices = ExpandList(MenuList::ExtDevices, state, kLanguageEnglish);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].id, kCmdNoExtDevice);
    EXPECT_EQ(devices[0].text, "No External device");
    EXPECT_TRUE(ExpandList(MenuList::RecentFiles, state, kLanguageEnglish).empty());

    state.gameLoaded = true;
    state.extDevices[0] = "&VS Unisystem";
    state.extDevices[1] = "&Second";
    state.recentFiles[1] = "/g/b.nes";
    state.recentFolders[0] = "/g";
    // Each device item goes in at the top: the board's last comes first.
    devices = ExpandList(MenuList::ExtDevices, state, kLanguageEnglish);
    ASSERT_EQ(devices.size(), 2u);
    // Ids are kCmdExtDevice plus the device's slot, so the second device keeps kCmdExtDevice + 1
    // although it is listed first.
    EXPECT_EQ(devices[0].id, kCmdExtDevice + 1);
    EXPECT_EQ(devices[0].text, "&Second");
    EXPECT_EQ(devices[1].id, kCmdExtDevice);
    EXPECT_TRUE(CommandAllowed(kCmdExtDevice + 1, state));
    EXPECT_FALSE(CommandAllowed(kCmdExtDevice + 2, state));
    auto files = ExpandList(MenuList::RecentFiles, state, kLanguageEnglish);
    ASSERT_EQ(files.size(), 1u);
    // Recent items keep their slot: slot 1 gives kCmdRecentFile + 1 and the prefix &2. The empty
    // slot 0 makes no item, and its command is refused.
    EXPECT_EQ(files[0].id, kCmdRecentFile + 1);
    EXPECT_EQ(files[0].text, "&2 /g/b.nes");
    EXPECT_EQ(ExpandList(MenuList::RecentFolders, state, kLanguageEnglish)[0].text, "&1 /g");
    EXPECT_FALSE(CommandAllowed(kCmdRecentFile, state));
    EXPECT_TRUE(CommandAllowed(kCmdRecentFile + 1, state));
}

TEST(MainMenu, RecentFileTextsShortenLongPaths) {
    // Short paths stay whole. Longer ones keep the leading folders and the file name with "..."
    // between them. A file name that is long by itself keeps its first 16 characters,
    // "abcdefghijklmnop", followed by "...".
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\game.nes", "&1 C:\\a\\game.nes"},
        {"C:\\games\\famicom\\zelda.nes", "&1 C:\\games\\fa...\\zelda.nes"},
        {"C:\\x\\abcdefghijklmnopqrstu.nes", "&1 ...\\abcdefghijklmnop..."},
        {"/home/user/roms/mario.nes", "&1 /home/user/.../mario.nes"},
    };
    for (const auto& [path, text] : cases) EXPECT_EQ(RecentFileText(1, path), text) << path;
}

TEST(MainMenu, LabelsLoseAccessKeys) {
    EXPECT_EQ(MenuLabel("Save &As...\tCtrl+A"), "Save As...");
    EXPECT_EQ(MenuLabel("A && B"), "A & B");
    EXPECT_EQ(MenuKeyText("&Full screen\tAlt+Enter"), "Alt+Enter");
    EXPECT_EQ(MenuKeyText("&Reset"), "");
}

TEST(RecentList, NewestFirstWithoutRepeats) {
    std::array<std::string, 4> list;
    // With four slots, the fifth add drops the oldest, "a". Re-adding a held path moves it to the
    // front with no second copy, and re-adding the front path changes nothing.
    for (const char* path : {"a", "b", "c", "d", "e"}) AddRecent(list, path);
    EXPECT_EQ(list, (std::array<std::string, 4>{"e", "d", "c", "b"}));
    AddRecent(list, "c");
    EXPECT_EQ(list, (std::array<std::string, 4>{"c", "e", "d", "b"}));
    AddRecent(list, "c");
    EXPECT_EQ(list, (std::array<std::string, 4>{"c", "e", "d", "b"}));
    AddRecent(list, "C");  // byte comparison: another entry
    EXPECT_EQ(list, (std::array<std::string, 4>{"C", "c", "e", "d"}));
}

TEST(PopupMenuRegistry, IdsCountUpAndRestartWhenEmpty) {
    PopupMenuRegistry popup;
    int chosen = 0;
    for (size_t i = 0; i < PopupMenuRegistry::kMaxItems; ++i)
        EXPECT_EQ(popup.Add(22000, [&chosen, i] { chosen = static_cast<int>(i) + 1; }), static_cast<int>(i) + 1);
    EXPECT_EQ(popup.Add(22000, {}), -1);
    popup.Remove(3);
    EXPECT_EQ(popup.Items()[2].id, 4);
    // Choose runs the callback stored with that id: id 5 came from i = 4, so chosen becomes 5. A
    // removed id finds no item and gives false.
    EXPECT_TRUE(popup.Choose(5));
    EXPECT_EQ(chosen, 5);
    EXPECT_FALSE(popup.Choose(3));
    // Removal does not wind the counter back, so the next id is 21 rather than the freed 3. Only
    // an empty registry restarts the count at 1.
    EXPECT_EQ(popup.Add(22001, {}), 21);
    for (int id = 1; id <= 21; ++id) popup.Remove(id);
    EXPECT_EQ(popup.Add(22001, {}), 1);
}

}  // namespace
}  // namespace korvanta
