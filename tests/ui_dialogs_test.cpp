// The dialog models driven directly: filled from the settings and the
// console, changed, confirmed or cancelled, with their checks.
#include <gtest/gtest.h>

#include <functional>

#include "app/shell.h"
#include "save_fixture.h"
#include "input/ext_devices.h"
#include "input/vs_settings.h"
#include "text/strings.h"
#include "ui/about_dialog.h"
#include "ui/create_nes_dialog.h"
#include "ui/file_filter.h"
#include "ui/keys_dialog.h"
#include "ui/language_dialog.h"
#include "ui/movie_dialog.h"
#include "ui/property_dialog.h"
#include "ui/save_settings_dialog.h"
#include "ui/sound_dialog.h"
#include "ui/speed_dialog.h"
#include "ui/vs_dialog.h"

namespace korvanta::test {
namespace {

struct ShellFixture {
    ScratchDir dir;
    HeadlessHost host;
    std::string game;
    std::unique_ptr<Shell> shell;

    ShellFixture() {
        game = dir.Copy(BuildRom("demo.nes"), "game.nes");
        dir.Write("korvanta.ini", {});
        shell = std::make_unique<Shell>(host, SettingsCandidates{dir.path / "korvanta.ini", {}, {}});
    }
};

// The mask 0x3B has bit 2 clear, so channel 2 reads unchecked. Clearing channel 0 gives 0x3B &
// ~0x01 = 0x3A on the console itself, before any OK. Cancel must then put back the mask the dialog
// saw when it opened.
TEST(SoundDialog, ChannelBoxesActAtOnceAndCancelRestores) {
    ShellFixture f;
    Console& console = f.shell->console;
    console.apu.channelMask = 0x3B;
    SoundDialog dialog(console);
    EXPECT_FALSE(dialog.Channel(2));
    dialog.SetChannel(0, false);
    EXPECT_EQ(console.apu.channelMask, 0x3A);  // heard while the dialog is open
    dialog.Cancel();
    EXPECT_EQ(console.apu.channelMask, 0x3B);
    EXPECT_EQ(SoundDialog::RateTexts(),
              (std::vector<std::string>{"8,000Hz 8Bits", "11,025Hz 8Bits", "22,050Hz 8Bits", "44,100Hz 8Bits"}));
}

// The dialog opens on rate index 2 because 22050 is the third entry of RateTexts. OK stores index
// 0 as 8000 and the volume 400 as 255. Clearing channel 3 turns the console's mask into 0x37, so
// it was 0x3F before, and 0x3F & ~0x08 = 0x37.
TEST(SoundDialog, OkTakesTheValuesAndReportsADeviceThatDoesNotOpen) {
    ShellFixture f;
    Console& console = f.shell->console;
    SoundSettings s;
    s.samplingRate = 22050;
    console.soundOut.SetSettings(s);
    SoundDialog dialog(console);
    EXPECT_EQ(dialog.rateIndex, 2);
    EXPECT_FALSE(dialog.output);  // the headless host has no device
    dialog.rateIndex = 0;
    dialog.volume = 400;
    dialog.bufferSize = 30;
    dialog.SetChannel(3, false);
    dialog.Ok(f.host);
    EXPECT_EQ(console.soundOut.Settings().samplingRate, 8000);
    EXPECT_EQ(console.soundOut.Settings().mmVolume, 255);
    EXPECT_EQ(console.soundOut.Settings().bufferSize, 30);
    EXPECT_EQ(console.apu.channelMask, 0x37);
    EXPECT_TRUE(f.host.messages.empty());

    // A second dialog asks for sound output on a host that has no device. OK reports exactly one
    // message, with the string table's text as it stands.
    SoundDialog again(console);
    again.output = true;
    again.Ok(f.host);
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0].text, "Cannot initiallize PCM device");
}

// OK takes the draft into the settings and keeps each value within its range. A drawFrame of 0 is
// stored as 1, and an occupation of 40 is stored as 12. The timer is restarted once, and its
// period follows the speed: 4 * 5000 / 50 = 400.
TEST(SpeedDialog, OkKeepsRangesForcesFullSpeedAndRestartsTheTimer) {
    ShellFixture f;
    SpeedSettings& settings = f.shell->settings.speed;
    settings.fullSpeed = 0;
    settings.execSpeed = 100;
    SpeedDialog dialog(settings);
    EXPECT_TRUE(dialog.SpeedEditable());
    dialog.draft.drawFrame = 0;
    dialog.draft.occupation = 40;
    dialog.draft.execSpeed = 50;
    int starts = f.host.timerStarts;
    dialog.Ok(f.shell->driver, settings);
    EXPECT_EQ(settings.drawFrame, 1);
    EXPECT_EQ(settings.occupation, 12);
    EXPECT_EQ(settings.execSpeed, 50);
    EXPECT_EQ(f.host.timerStarts, starts + 1);
    EXPECT_EQ(f.host.timerPeriod, 4u * 5000 / 50);

    // With full speed chosen, the speed field is not editable and OK stores 999 as the speed. The
    // occupation of 3 put in this draft does not reach the settings, which stay at 12.
    SpeedDialog full(settings);
    full.draft.fullSpeed = 1;
    full.draft.occupation = 3;
    EXPECT_FALSE(full.SpeedEditable());
    full.Ok(f.shell->driver, settings);
    EXPECT_EQ(settings.execSpeed, 999);
    EXPECT_EQ(settings.occupation, 12);
}

// The rewind's settings: the seconds kept in their range and the ring
// bounded by them at once; turned off, the ring lets its snapshots go.
TEST(SpeedDialog, RewindSettingsBoundTheRing) {
    // Forty frames fill the ring with 39 snapshots besides the newest. A seconds value of 0 is
    // stored as 1, and the ring is bounded at once. After 100 more frames it holds 60 snapshots
    // for that one second. Turning rewind off stores 5000 as kMaxSeconds, and a single further
    // frame empties the ring.
    ShellFixture f;
    ASSERT_TRUE(f.shell->OpenGameFile(BuildRom("demo.nes")));
    for (int i = 0; i < 40; ++i) f.shell->driver.RunOneFrame();
    EXPECT_EQ(f.shell->rewind.FramesKept(), 39u) << "beside the newest";
    SpeedDialog dialog(f.shell->settings.speed, f.shell->settings.rewind);
    EXPECT_TRUE(dialog.rewindDraft.enabled);
    EXPECT_EQ(dialog.rewindDraft.seconds, 60);
    dialog.rewindDraft.seconds = 0;
    dialog.ApplyRewind(f.shell->settings.rewind, f.shell->rewind);
    EXPECT_EQ(f.shell->settings.rewind.seconds, 1);
    for (int i = 0; i < 100; ++i) f.shell->driver.RunOneFrame();
    EXPECT_EQ(f.shell->rewind.FramesKept(), 60u);
    dialog.rewindDraft.enabled = false;
    dialog.rewindDraft.seconds = 5000;
    dialog.ApplyRewind(f.shell->settings.rewind, f.shell->rewind);
    EXPECT_EQ(f.shell->settings.rewind.seconds, RewindSettings::kMaxSeconds);
    f.shell->driver.RunOneFrame();
    EXPECT_EQ(f.shell->rewind.FramesKept(), 0u);
}

// With no frame counted, the statistics list is empty. With counts set, it has seven lines
// labelled kSpeedStatistics onward. The first five lines are each time sum divided by the 10
// frames run, for example cpuCalc 50 / 10 = " 5.0" and sndCalc 5 / 10 = " 0.5".
TEST(SpeedDialog, StatisticsPerFrame) {
    SpeedSettings settings;
    FrameStatistics stats;
    EXPECT_TRUE(SpeedDialog(settings).Statistics(stats).empty());  // no frame yet
    stats.framesRun = 10;
    stats.framesShown = 4;
    stats.skipSum = 6;
    stats.drawCalc = 10, stats.draw = 20, stats.cpuCalc = 50, stats.sndCalc = 5, stats.os = 15;
    auto lines = SpeedDialog(settings).Statistics(stats);
    ASSERT_EQ(lines.size(), 7u);
    const char* expected[] = {" 1.0", " 2.0", " 5.0", " 0.5", " 1.5", "166.7", " 1.5"};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].first, kSpeedStatistics + static_cast<int>(i));
        EXPECT_EQ(lines[i].second, expected[i]) << i;
    }
    // The same statistics give no lines once benchmark is 0, so the list depends on that setting
    // and not only on the counts.
    settings.benchmark = 0;
    EXPECT_TRUE(SpeedDialog(settings).Statistics(stats).empty());
}

// The dialog works on its own copy of the settings until OK. A save type outside the list shows as
// index 0, and the stored 7 stays until OK writes 2. Trailing separators of either kind are
// dropped from folders: "C:\saves\" becomes "C:\saves" and "/home/me/sav//" becomes
// "/home/me/sav". The booleans are stored as 1.
TEST(SaveSettingsDialog, DraftShownAndStoredOnOk) {
    SaveSettings settings;
    settings.saveType = 7;
    settings.krtFolder = "C:\\saves\\";
    SaveSettingsDialog dialog(settings);
    EXPECT_EQ(dialog.saveType, 0);  // an unknown type shows as the first
    dialog.saveType = 2;
    dialog.savInFolder = true;
    dialog.savFolder = "/home/me/sav//";
    dialog.savTerminate = true;
    EXPECT_EQ(settings.saveType, 7);  // nothing stored before OK
    dialog.Ok(settings);
    EXPECT_EQ(settings.saveType, 2);
    EXPECT_EQ(settings.krtFolder, "C:\\saves");
    EXPECT_EQ(settings.savFolderUse, 1);
    EXPECT_EQ(settings.savFolder, "/home/me/sav");
    EXPECT_EQ(settings.savTerminate, 1);
    // FolderOf cuts at the last separator, whether it is a backslash or a slash, and drops the
    // file name.
    EXPECT_EQ(SaveSettingsDialog::FolderOf("C:\\bios\\disksys.rom"), "C:\\bios");
    EXPECT_EQ(SaveSettingsDialog::FolderOf("/x/y/z.sav"), "/x/y");
}

// The machine's integer flags show as booleans, and OK writes them back as 0 and 1.
TEST(PropertyDialog, OkStoresBothOptions) {
    Machine machine;
    machine.perDotBankSwitching = 1;
    PropertyDialog dialog(machine);
    EXPECT_TRUE(dialog.perDotBankSwitching);
    EXPECT_FALSE(dialog.allowUndocumentedOpcodes);
    dialog.perDotBankSwitching = false;
    dialog.allowUndocumentedOpcodes = true;
    dialog.Ok(machine);
    EXPECT_EQ(machine.perDotBankSwitching, 0);
    EXPECT_EQ(machine.allowUndocumentedOpcodes, 1);
}

// The movie path is the game's path with the extension kmv. An 80-character title is kept as its
// first 63 characters, and the pad choices come back from the file when replaying. A replay may
// still change the title, and the new one is written into the file's header. Choosing a file that
// cannot be read clears the title, and OK starts nothing.
TEST(MovieDialog, RecordThenReplayWithAShorterTitle) {
    ShellFixture f;
    Shell& shell = *f.shell;
    ASSERT_TRUE(shell.OpenGameFile(f.game));
    MovieDialog record(shell.console, *shell.movie, true);
    EXPECT_EQ(record.path, f.dir.File("game.kmv"));
    EXPECT_TRUE(record.TitleEditable());
    EXPECT_EQ(record.creator, "Korvanta Ver5.1");
    record.title = std::string(80, 'T');
    record.pad2 = true;
    ASSERT_TRUE(record.Ok());
    EXPECT_TRUE(shell.movie->Recording());
    for (int i = 0; i < 5; ++i) shell.driver.RunOneFrame();
    shell.movie->Stop();

    MovieDialog replay(shell.console, *shell.movie, false);
    EXPECT_EQ(replay.title, std::string(63, 'T'));
    EXPECT_TRUE(replay.pad2);
    EXPECT_EQ(replay.CountText(), "1");
    EXPECT_FALSE(replay.OptionsEnabled());
    EXPECT_TRUE(replay.TitleEditable());
    replay.title = "short";
    ASSERT_TRUE(replay.Ok());
    EXPECT_TRUE(shell.movie->Replaying());
    shell.movie->Stop();
    KmvHeader header;
    ASSERT_TRUE(ReadKmvHeader(f.dir.File("game.kmv"), header));
    EXPECT_EQ(header.title, "short");

    replay.ChoosePath(f.dir.File("missing.kmv"));
    EXPECT_EQ(replay.title, "");
    EXPECT_FALSE(replay.Ok());  // an unreadable movie: nothing runs
    EXPECT_FALSE(shell.movie->Active());
}

// Dropped files are sorted by extension, and the uppercase .PRG counts as a PRG dump. The output
// path is the PRG's path with the extension nes. Only whole 16 KB units count: 0x4000 + 100 bytes
// show as 16, and the sum of 16384 bytes of value 1 is 0x4000, so the tail is in neither figure.
TEST(CreateNesDialog, DroppedDumpsFillThePathsAndFigures) {
    ShellFixture f;
    std::vector<uint8_t> prg(0x4000 + 100, 0x01);
    std::string prgPath = f.dir.Write("dump.PRG", prg);
    std::string chrPath = f.dir.Write("dump.chr", std::vector<uint8_t>(0x2000, 0x02));
    CreateNesDialog dialog;
    dialog.DropFiles({prgPath, chrPath});
    EXPECT_EQ(dialog.values.prgPath, prgPath);
    EXPECT_EQ(dialog.values.chrPath, chrPath);
    EXPECT_EQ(dialog.values.outputPath, f.dir.File("dump.nes"));
    EXPECT_EQ(CreateNesDialog::KbText(dialog.prg), "16");  // the 100-byte tail counts in nothing
    EXPECT_EQ(CreateNesDialog::HexText(dialog.prg.sum), "00004000");
    EXPECT_EQ(CreateNesDialog::KbText(dialog.chr), "8");

    // No mapper number: the message, and the dialog stays open.
    EXPECT_FALSE(dialog.Create(f.shell->console, f.shell->GameLoadOptions()));
    // The failed Create leaves exactly one message, and only after a mapper text of "0" is given
    // does the .nes file appear.
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0].text, "Input Mapper Number.");
    dialog.values.mapperText = "0";
    EXPECT_TRUE(dialog.Create(f.shell->console, f.shell->GameLoadOptions()));
    EXPECT_TRUE(fs::exists(f.dir.File("dump.nes")));
}

// The filter text alternates name and pattern list, separated by '~', with ';' between patterns,
// which gives three filters here. Matching ignores case, so "Game.FDS" fits *.fds. A bare "nes"
// without a dot fits nothing. A default extension is added only when the file name itself has
// none, and a dot in a folder name does not count.
TEST(FileFilter, TheProgramsFiltersMatchByExtension) {
    auto filters = ParseFileFilter("Executive file~*.kor;*.nes;*.nez;*.fds~NES file~*.nes;*.nez~KOR file~*.kor~");
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].name, "Executive file");
    EXPECT_EQ(filters[0].patterns.size(), 4u);
    EXPECT_TRUE(FilterMatches(filters[0], "Game.FDS"));
    EXPECT_FALSE(FilterMatches(filters[1], "game.kor"));
    EXPECT_FALSE(FilterMatches(filters[1], "nes"));
    EXPECT_EQ(WithDefaultExtension("/a/shot", "bmp"), "/a/shot.bmp");
    EXPECT_EQ(WithDefaultExtension("/a.b/shot.png", "bmp"), "/a.b/shot.png");
}

// A command the current state does not allow returns false and does nothing. Hard reset clears RAM
// but keeps SRAM, while all reset clears SRAM too. Once stopped, Stop is greyed. Choosing slot 7
// checks it in the menu, and Save then writes game.kr7. Save As moves the game's path to the new
// file.
TEST(ShellCommands, MenuCommandsFollowTheStates) {
    ShellFixture f;
    Shell& shell = *f.shell;
    EXPECT_FALSE(shell.RunCommand(kCmdHardReset));  // no game
    ASSERT_TRUE(shell.OpenGameFile(f.game));
    EXPECT_EQ(shell.settings.recent.files[0], f.game);
    EXPECT_EQ(shell.settings.recent.folders[0], f.dir.path.string());
    MenuState state = shell.MenuStateNow();
    EXPECT_TRUE(state.gameLoaded && state.running);
    EXPECT_EQ(ExpandList(MenuList::ExtDevices, state, kLanguageEnglish)[0].id, kCmdNoExtDevice);

    Machine& m = shell.console.machine;
    m.ram[0x300] = 0x55;
    m.sram[0x10] = 0x66;
    EXPECT_TRUE(shell.RunCommand(kCmdHardReset));
    EXPECT_EQ(m.ram[0x300], 0);
    EXPECT_EQ(m.sram[0x10], 0x66);
    EXPECT_TRUE(shell.RunCommand(kCmdAllReset));
    EXPECT_EQ(m.sram[0x10], 0);
    EXPECT_TRUE(shell.RunCommand(kCmdStop));
    EXPECT_EQ(m.RunState, 0);
    EXPECT_FALSE(shell.RunCommand(kCmdStop));  // grayed while stopped
    EXPECT_TRUE(shell.RunCommand(kCmdSlot0 + 7));
    EXPECT_EQ(shell.console.game.snapshotSlot, 7);
    EXPECT_TRUE(CommandChecked(kCmdSlot0 + 7, shell.MenuStateNow()));
    EXPECT_TRUE(shell.RunCommand(kCmdSave));
    EXPECT_TRUE(fs::exists(f.dir.File("game.kr7")));
    EXPECT_FALSE(shell.RunCommand(kCmdEject));  // not the Disk System
    EXPECT_FALSE(shell.RunCommand(kCmdSound));  // the window's own

    EXPECT_TRUE(shell.SaveAs(f.dir.File("copy.kor")));
    EXPECT_EQ(shell.console.game.path, f.dir.File("copy.kor"));
    EXPECT_TRUE(shell.SaveScreen(f.dir.File("shot.bmp")));
    EXPECT_EQ(fs::file_size(f.dir.File("shot.bmp")), 57526u);
}

}  // namespace
}  // namespace korvanta::test

namespace korvanta::test {
namespace {

// Capture walks the rows in screen order, not in array order. The eight presses land at array
// indexes 4, 5, 6, 7, 3, 2, 0, 1, so the fifth press (13) is Start and shows as "RETURN" on row 4.
// Capture ends by itself after the last row. The configuration keeps its own value, 88, until OK.
TEST(KeysDialog, CaptureTakesKeysInOrderAndNothingElse) {
    KeyConfig config;
    KeysDialog dialog(config, 0);
    EXPECT_FALSE(dialog.KeyPressed('Q'));  // no capture: the press is not taken
    dialog.StartCapture(KeyCapture::Set1);
    EXPECT_EQ(dialog.KeyText(KeyCapture::Set1, 0), "");
    EXPECT_EQ(dialog.CaptureRow(KeyCapture::Set1), 0);
    const int32_t pressed[] = {'W', 'S', 'A', 'D', 13, 9, 'K', 'J'};
    for (int32_t key : pressed) EXPECT_TRUE(dialog.KeyPressed(key));
    EXPECT_EQ(dialog.Capturing(), KeyCapture::None);
    const std::array<int32_t, kPadButtons> expected{'K', 'J', 9, 13, 'W', 'S', 'A', 'D'};  // A, B, Select, Start, ...
    EXPECT_EQ(dialog.draft.keys[0], expected);
    EXPECT_EQ(dialog.KeyText(KeyCapture::Set1, 4), "RETURN");
    EXPECT_EQ(config.keys[0][kPadA], 88);  // the configuration waits for OK

    dialog.StartCapture(KeyCapture::Shortcuts);
    EXPECT_EQ(dialog.KeyText(KeyCapture::Shortcuts, 7), "");
    // The shortcut capture covers eight rows. Pause is the first and reset the sixth, while rows 6
    // and 7 are rewind and frame advance. Capture ends after the eighth key.
    for (int32_t key : {19, 81, 69, 84, 89, 80, 66, 78}) dialog.KeyPressed(key);  // ... B, N
    EXPECT_EQ(dialog.Capturing(), KeyCapture::None) << "the rewind and frame-advance rows end the capture";
    EXPECT_EQ(dialog.draft.shortcuts[kShortcutPause], 19);
    EXPECT_EQ(dialog.draft.shortcuts[kShortcutReset], 'P');
    EXPECT_EQ(dialog.draft.rewindKey, 'B');
    EXPECT_EQ(dialog.draft.frameAdvanceKey, 'N');
    EXPECT_EQ(dialog.KeyText(KeyCapture::Shortcuts, 6), "B");
}

// A key that acts as two things (a pad button and a shortcut, two buttons,
// the same button of two pads) is marked on its rows, and OK has a question
// for it; a key set no pad uses, and rows still waiting for a key, count
// for nothing. The default keys have no such key.
TEST(KeysDialog, KeysUsedTwiceAreMarkedAndAskedAbout) {
    // Collects the shown text of every flagged row across both key sets and all shortcut rows, so
    // each key used twice adds one entry per row it sits on.
    auto marked = [](const KeysDialog& dialog) {
        std::vector<std::string> rows;
        for (KeyCapture target : {KeyCapture::Set1, KeyCapture::Set2, KeyCapture::Shortcuts})
            for (int row = 0; row < (target == KeyCapture::Shortcuts ? kShortcutRows : kPadButtons); ++row)
                if (dialog.UsedTwice(target, row)) rows.push_back(dialog.KeyText(target, row));
        return rows;
    };
    KeyConfig config;
    {
        KeysDialog dialog(config, 0);
        EXPECT_TRUE(marked(dialog).empty());
        EXPECT_EQ(dialog.UsedTwiceQuestion(), "");
        dialog.StartCapture(KeyCapture::Set1);
        for (int32_t key : {int32_t{'W'}, int32_t{'S'}, int32_t{'A'}, int32_t{'D'}, 13, 9, int32_t{'K'}, int32_t{'J'}})
            dialog.KeyPressed(key);  // S: Down and Save
        EXPECT_EQ(marked(dialog), (std::vector<std::string>{"S (twice)", "S (twice)"}));
        EXPECT_EQ(dialog.UsedTwiceQuestion().rfind("The key S does more than one thing", 0), 0u)
            << dialog.UsedTwiceQuestion();
        dialog.StartCapture(KeyCapture::Shortcuts);
        // Shortcut capture has restarted, so every shortcut row after pause is waiting and counts
        // for nothing. Only K, on pad 1's A and on pause, is marked, on its two rows.
        dialog.KeyPressed('K');  // pause = pad 1's A; the rows after it wait
        EXPECT_EQ(marked(dialog), (std::vector<std::string>{"K (twice)", "K (twice)"}));
    }
    struct Case {
        const char* what;
        std::function<void(KeyConfig&)> change;
        size_t marks;
    };
    const Case cases[] = {
        {"two buttons of one set", [](KeyConfig& c) { c.keys[0][kPadB] = c.keys[0][kPadA]; }, 2},
        {"a set no pad uses", [](KeyConfig& c) { c.padKey = {0, -1, -1, -1}; c.keys[1][kPadA] = 'R'; }, 0},
        {"the same set on two pads", [](KeyConfig& c) { c.padKey = {1, -1, -1, -1}; c.keys[1][kPadA] = 'R'; }, 2},
        {"one key for both pads", [](KeyConfig& c) { c.keys[1][kPadA] = c.keys[0][kPadA]; }, 2},
        {"rewind and frame advance", [](KeyConfig& c) { c.frameAdvanceKey = c.rewindKey; }, 2},
        {"no key", [](KeyConfig& c) { c.keys[0][kPadA] = c.keys[0][kPadB] = 0; }, 0},
    };
    // Each case starts from the default configuration, which has no key used twice, so the marks
    // counted come from that case's change alone.
    for (const Case& test : cases) {
        KeyConfig changed;
        test.change(changed);
        KeysDialog dialog(changed, 0);
        EXPECT_EQ(marked(dialog).size(), test.marks) << test.what;
        EXPECT_EQ(dialog.UsedTwiceQuestion().empty(), test.marks == 0) << test.what;
    }
}

// A mask with a single bit shows as that bit's position: 4 shows as 2, and 0x8000 shows as 15. A
// mask with two bits (6), or a bit past the sixteen names (0x10000), shows no choice. Setting
// position -1 leaves the mask as it was, and position 0 stores 1 << 0 = 1.
TEST(KeysDialog, JoystickListsShowSingleBitsAndKeepMasksWithoutAChoice) {
    KeyConfig config;
    config.joyButtons[0] = {4, 6, 0x8000, 0x10000};
    KeysDialog dialog(config, 0);
    EXPECT_EQ(dialog.JoystickPosition(0, 0), 2);
    EXPECT_EQ(dialog.JoystickPosition(0, 1), -1);  // two bits: nothing selected
    EXPECT_EQ(dialog.JoystickPosition(0, 2), 15);
    EXPECT_EQ(dialog.JoystickPosition(0, 3), -1);
    dialog.SetJoystickPosition(0, 1, -1);
    EXPECT_EQ(dialog.draft.joyButtons[0][1], 6);
    dialog.SetJoystickPosition(0, 1, 0);
    EXPECT_EQ(dialog.draft.joyButtons[0][1], 1);
    EXPECT_EQ(KeysDialog::JoystickButtonNames()[15], "Button16");
    EXPECT_EQ(KeysDialog::KeySetNames(), (std::vector<std::string>{"NONE", "Keyboard1", "Keyboard2"}));
    EXPECT_EQ(KeysDialog::ExtDeviceNames().size(), 11u);
}

// Each expansion device's note stands at its own position of the list: the
// Top Rider's is "Now developing.", the paddle and the tablet have their
// own, the two devices that are not run say so.
TEST(KeysDialog, ExtensionNotesFollowTheList) {
    // The notes are indexed in the same order as ExtDeviceNames. Index 0 has none, and 9 and 10
    // share the text for a device that is not run.
    EXPECT_EQ(KeysDialog::ExtDeviceNote(0), "");
    EXPECT_EQ(KeysDialog::ExtDeviceNote(3).rfind("Aim with the mouse", 0), 0u);
    EXPECT_EQ(KeysDialog::ExtDeviceNote(6), "Now developing.");
    EXPECT_EQ(KeysDialog::ExtDeviceNote(7).rfind("Turn the paddle", 0), 0u);
    EXPECT_EQ(KeysDialog::ExtDeviceNote(8).rfind("Draw with the mouse", 0), 0u);
    EXPECT_EQ(KeysDialog::ExtDeviceNote(9), "This device is not emulated.");
    EXPECT_EQ(KeysDialog::ExtDeviceNote(10), "This device is not emulated.");
}

// Twelve Detail calls add no device to the console and end nothing. Only OK stores the draft key
// and the selection, and it rebuilds the list, which gains two devices for the external pads.
TEST(KeysDialog, DetailLeavesTheDeviceListAndOkRebuildsIt) {
    ShellFixture f;
    Shell& shell = *f.shell;
    ASSERT_TRUE(shell.OpenGameFile(f.game));
    int devices = shell.console.devices.Count();
    KeysDialog dialog(shell.settings.keys, 0);
    dialog.extSelection = kExtExternalPads;
    for (int i = 0; i < 12; ++i) dialog.Detail(shell.input);
    EXPECT_EQ(shell.console.devices.Count(), devices);
    EXPECT_FALSE(f.host.exitCode.has_value());
    dialog.draft.keys[1][kPadA] = 'M';
    dialog.Ok(shell.settings.keys, shell.input);
    EXPECT_EQ(shell.settings.keys.keys[1][kPadA], 'M');
    EXPECT_EQ(shell.console.machine.extDeviceSelection, kExtExternalPads);
    EXPECT_EQ(shell.console.devices.Count(), devices + 2);
}

// Each tick scrolls the text up one pixel, and the first tick of a 100-pixel area puts it at 99.
// After 100 + h * (lines + 1) more ticks the offset is -1 - h * (lines + 1). Its last line then
// stands at -18, which holds with a line height h of 17. The next tick starts again at 99.
TEST(SmallDialogs, AboutScrollsAndLanguageChoosesAnEntryWithMenus) {
    AboutDialog about({"Official KPL Authors:", "someone Velka1"});
    ASSERT_FALSE(about.Lines().empty());
    EXPECT_EQ(about.Lines()[0], "Korvanta Ver5.1");
    EXPECT_NE(std::find(about.Lines().begin(), about.Lines().end(), "someone Velka1"), about.Lines().end());
    about.Tick(100);
    EXPECT_EQ(about.Offset(), 99);  // starts just below the area
    int lines = static_cast<int>(about.Lines().size());
    // Once the last line is 17 pixels above the top, the text starts again.
    int ticks = 100 + AboutDialog::kLineHeight * (lines + 1);
    for (int i = 0; i < ticks; ++i) about.Tick(100);
    EXPECT_EQ(about.Offset() + AboutDialog::kLineHeight * lines, -18);
    about.Tick(100);
    EXPECT_EQ(about.Offset(), 99);

    HeadlessHost host;
    LanguageSettings settings;
    settings.language = kLanguageJapanese;
    auto entries = LanguageDialog::ProgramLanguages();
    entries.push_back({0, "Broken (Plug-In)", "broken.kpl", false});
    // The dialog opens on the entry of the current language, which is index 1 for Japanese. An
    // entry marked unsupported fails OK with the message and leaves the settings alone.
    LanguageDialog dialog(entries, settings);
    EXPECT_EQ(dialog.selected, 1);
    dialog.selected = static_cast<int>(entries.size()) - 1;
    EXPECT_FALSE(dialog.Ok(host, settings));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "This Windows doesn't support selected language.");
    // Traditional Chinese is the program's own here, messages included.
    dialog.selected = 2;
    EXPECT_TRUE(dialog.Ok(host, settings));
    EXPECT_EQ(settings.language, kLanguageChinese);
    ASSERT_TRUE(SelectLanguage(settings.language));
    EXPECT_STREQ(GetString(kStrErrorCaption), "錯誤");
    SelectLanguage(kLanguageEnglish);
    dialog.selected = 0;
    EXPECT_TRUE(dialog.Ok(host, settings));
    EXPECT_EQ(settings.language, kLanguageEnglish);

    // "Language" 0 takes the system locale's language where there is one.
    const std::pair<const char*, int> locales[] = {
        {"ja_JP.UTF-8", kLanguageJapanese}, {"ja", kLanguageJapanese},           {"zh_TW.UTF-8", kLanguageChinese},
        {"zh_HK", kLanguageChinese},        {"zh_CN.UTF-8", kLanguageEnglish},   {"de_DE.UTF-8@euro", kLanguageEnglish},
        {"C", kLanguageEnglish},            {"", kLanguageEnglish},              {"jam_JM", kLanguageEnglish},
    };
    // Only the language code before '_', '.' or '@' counts. "ja" gives Japanese and "jam_JM" does
    // not. Chinese needs zh with TW or HK, so zh_CN, like an unknown, empty or "C" locale, gives
    // English.
    for (const auto& [locale, language] : locales) EXPECT_EQ(LanguageOfLocale(locale), language) << locale;
}

// The boxes are numbered from 0, and box 5 alone makes the DIP byte 8.
TEST(SmallDialogs, VsBoxesAndPaletteNames) {
    VsDialog dialog({3, 0});
    dialog.SetBox(5, true);
    EXPECT_TRUE(dialog.Box(5));
    EXPECT_EQ(VsDipByteFromBoxes(dialog.choice.boxes), 8);  // box 6 is bit 3
    EXPECT_EQ(VsDialog::PaletteNames()[7], "VS Super Mario Bros");
}

}  // namespace
}  // namespace korvanta::test
