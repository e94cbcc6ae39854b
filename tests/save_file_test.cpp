// Save files: slot file names, the order of blocks, the block copy, the
// temporary name, and that a save which fails leaves the earlier file as it
// was.
#include <gtest/gtest.h>

#include "media/battery.h"
#include "media/kor.h"
#include "media/save_file.h"
#include "media/snapshot.h"
#include "save_fixture.h"

namespace korvanta::test {
namespace {

// The demo game, with the battery bit when asked.
std::string DemoGame(const ScratchDir& dir, bool battery, const std::string& name = "game.nes") {
    // Byte 6 of the iNES header holds the battery flag in bit 1, so passing true sets that flag in
    // a copy of the built demo image before it is written into the scratch folder under the given
    // name.
    auto bytes = ReadFileBytes(BuildRom("demo.nes"));
    if (battery) bytes[6] |= 0x02;
    return dir.Write(name, bytes);
}

// Each text is followed by "|", so an exact comparison such as "Save failure|" also fails when a
// second message was posted, and an empty result means no message at all.
std::string Messages(const HeadlessHost& host) {
    std::string all;
    for (const auto& m : host.messages) all += m.text + "|";
    return all;
}

// Each slot gets its own file named by its digit, game.kr0 and game.kr7, each holding one block of
// kind 2 without an image, until krtSeparate is turned off.
TEST(SaveFile, SlotFilesPerSlotOrCollected) {
    ScratchDir dir;
    RunningGame run;
    ASSERT_TRUE(run.Open(DemoGame(dir, false)));
    SaveOptions options;
    for (int slot : {0, 7}) {
        run.console.game.snapshotSlot = slot;
        ASSERT_TRUE(QuickSave(run.console, options));
    }
    EXPECT_EQ(Blocks(dir.File("game.kr0")), (std::vector<BlockInfo>{{0, 2, false}}));
    EXPECT_EQ(Blocks(dir.File("game.kr7")), (std::vector<BlockInfo>{{7, 2, false}}));
    // With the options as built, nothing is collected, so no game.krt appears.
    EXPECT_FALSE(fs::exists(dir.File("game.krt")));

    // With krtSeparate off, each quick save goes into game.krt instead of the per-slot files.
    options.load.companions.krtSeparate = false;
    // Worked order: saving 0 gives [0], saving 7 puts it in front as [7, 0], and saving 0 again
    // moves it back to the front as [0, 7] rather than adding a second slot 0 block.
    for (int slot : {0, 7, 0}) {
        run.console.game.snapshotSlot = slot;
        ASSERT_TRUE(QuickSave(run.console, options));
    }
    // The saved slot comes first, the others follow in their old order.
    EXPECT_EQ(Blocks(dir.File("game.krt")), (std::vector<BlockInfo>{{0, 2, false}, {7, 2, false}}));
    EXPECT_TRUE(run.host.messages.empty()) << Messages(run.host);
    // Each slot loads from the collected file.
    run.console.game.snapshotSlot = 7;
    EXPECT_TRUE(QuickLoad(run.console, options));
    run.console.game.snapshotSlot = 4;
    // Slot 4 was never saved, so the load fails, and the next check shows that a missing slot
    // posts no message.
    EXPECT_FALSE(QuickLoad(run.console, options));
    EXPECT_TRUE(run.host.messages.empty());
}

// Each save to a KOR file writes the saved slot first with the game image and copies the other
// slots after it without theirs.
TEST(SaveFile, KorKeepsOtherSlotsWithoutTheirImage) {
    ScratchDir dir;
    RunningGame run;
    ASSERT_TRUE(run.Open(DemoGame(dir, false)));
    std::string kor = dir.File("game.kor");
    ASSERT_TRUE(SaveFile(run.console, kor, 1, kSaveKor, true, nullptr));
    ASSERT_TRUE(SaveFile(run.console, kor, 3, kSaveKor, true, nullptr));
    // Slot 3 was saved last, so it leads and carries the image, while slot 1's block lost its
    // image in the copy.
    EXPECT_EQ(Blocks(kor), (std::vector<BlockInfo>{{3, 1, true}, {1, 1, false}}));
    // Saving slot 3 again replaces its block instead of adding one, so the block list is
    // unchanged.
    ASSERT_TRUE(SaveFile(run.console, kor, 3, kSaveKor, true, nullptr));
    EXPECT_EQ(Blocks(kor), (std::vector<BlockInfo>{{3, 1, true}, {1, 1, false}}));

    // Opening it takes the first block; loading slot 1 reads the copied one.
    RunningGame other;
    ASSERT_TRUE(other.Open(kor));
    // Opening the file selects the slot of its first block.
    EXPECT_EQ(other.console.game.snapshotSlot, 3);
    other.console.game.snapshotSlot = 1;
    EXPECT_TRUE(QuickLoad(other.console, SaveOptions{}));
    EXPECT_EQ(other.console.game.snapshotSlot, 1);
    // Loading another slot from the file keeps the game's kind as KOR.
    EXPECT_EQ(other.console.game.kind, kFileKor);
}

// The temporary file takes the first unused number after the target's name; .1 and .2 are taken,
// so .3 is expected.
TEST(SaveFile, TemporaryNameIsTheFirstFreeNumber) {
    ScratchDir dir;
    std::string path = dir.Write("game.kor", {1, 2, 3});
    dir.Write("game.kor.1", {9});
    dir.Write("game.kor.2", {9});
    std::string used;
    auto result = WriteFileAtomically(path, [&](Stream& out) {
        // Checked inside the writer, while the temporary file has to exist.
        used = fs::exists(dir.File("game.kor.3")) ? "game.kor.3" : "?";
        return out.Write("new", 3) == 3;
    });
    EXPECT_EQ(result, AtomicResult::Written);
    EXPECT_EQ(used, "game.kor.3");
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{'n', 'e', 'w'}));
    // After success the temporary name is gone, its content now under the target's name, and the
    // unrelated .1 file keeps its byte.
    EXPECT_FALSE(fs::exists(dir.File("game.kor.3")));
    EXPECT_EQ(ReadFileBytes(dir.File("game.kor.1")), std::vector<uint8_t>{9});

    // Empty files are enough to take a name; with every number from 1 to 999 present, no temporary
    // name is left.
    for (int n = 3; n <= 999; ++n) dir.Write("game.kor." + std::to_string(n), {});
    EXPECT_EQ(WriteFileAtomically(path, [](Stream&) { return true; }), AtomicResult::NoTemporaryName);
}

TEST(SaveFile, FailedWriteKeepsTheEarlierFile) {
    ScratchDir dir;
    std::string path = dir.Write("game.kr1", {1, 2, 3, 4});
    // The disk fills up half-way through the new file.
    auto result = WriteFileAtomically(path, [](Stream& out) {
        out.Write("partial", 7);
        return false;
    });
    // A writer returning false gives Failed even though it had already written bytes.
    EXPECT_EQ(result, AtomicResult::Failed);
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{1, 2, 3, 4}));
    // Only the original file remains in the folder, so the partial temporary file was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    // A folder that is a file: nothing can be created, nothing is lost.
    std::string underFile = dir.File("game.kr1") + "/x.krt";
    // The parent path is a regular file, so not even the temporary file can be created.
    EXPECT_EQ(WriteFileAtomically(underFile, [](Stream&) { return true; }), AtomicResult::CannotCreate);
}

// A collected file cut short or damaged never stops the player saving into
// it again: the whole blocks before the damage are kept with the new slot,
// and the old file is kept beside it under a name the warning gives.
TEST(SaveFile, DamagedCollectedFileKeepsItsReadableSlots) {
    ScratchDir dir;
    RunningGame run;
    ASSERT_TRUE(run.Open(DemoGame(dir, false)));
    const std::string krt = dir.File("game.krt");
    // Each save puts its slot first, so saving 3, 2, then 1 leaves the blocks in order 1, 2, 3.
    for (int slot : {3, 2, 1}) ASSERT_TRUE(SaveFile(run.console, krt, slot, kSaveKrt, false, nullptr));
    const auto whole = ReadFileBytes(krt);
    const size_t blockSize = whole.size() / 3;  // the three blocks have one size
    // Guards the equal-size assumption that every cut point below relies on.
    ASSERT_EQ(blockSize * 3, whole.size());
    ASSERT_EQ(Blocks(krt), (std::vector<BlockInfo>{{1, 2, false}, {2, 2, false}, {3, 2, false}}));

    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        std::vector<BlockInfo> after;  // slot 5 first, then what could be kept
        bool damaged;
    };
    // cut(n) keeps the first n bytes of the intact three-block file.
    auto cut = [&](size_t size) { return std::vector<uint8_t>(whole.begin(), whole.begin() + size); };
    std::vector<Case> cases = {
        {"at the first boundary", cut(blockSize), {{5, 2, false}, {1, 2, false}}, false},
        {"at the second boundary", cut(2 * blockSize), {{5, 2, false}, {1, 2, false}, {2, 2, false}}, false},
        {"one byte into a block", cut(blockSize + 1), {{5, 2, false}, {1, 2, false}}, true},
        {"inside the first block", cut(blockSize / 2), {{5, 2, false}}, true},
        {"inside the last block", cut(whole.size() - 100), {{5, 2, false}, {1, 2, false}, {2, 2, false}}, true},
    };
    // The first chunk after the second block's header claims far more than
    // the file holds.
    std::vector<uint8_t> flipped = whole;
    // Bytes 2 and 3 of the second block, read as a little-endian 16-bit value, give its header
    // length, from which the position of the following chunk's length is found.
    const size_t headerLength = flipped[blockSize + 2] | flipped[blockSize + 3] << 8;
    const size_t lengthAt = blockSize + headerLength + 2;
    // Only slot 1's block lies wholly before this byte, so it alone is expected to be kept with
    // the new slot 5.
    flipped[lengthAt + 3] ^= 0x40;
    cases.push_back({"a flipped length", flipped, {{5, 2, false}, {1, 2, false}}, true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing game.krt and every file whose name starts with it, such as game.krt.damaged,
        // gives each case a fresh start, so the kept copy always gets the plain .damaged name.
        for (const auto& entry : fs::directory_iterator(dir.path))
            if (entry.path().filename().string().rfind("game.krt", 0) == 0) fs::remove(entry.path());
        dir.Write("game.krt", c.bytes);
        run.host.messages.clear();
        // Slot 5 is saved into the damaged file, and the save itself has to succeed whatever the
        // damage.
        ASSERT_TRUE(SaveFile(run.console, krt, 5, kSaveKrt, false, nullptr)) << Messages(run.host);
        EXPECT_EQ(Blocks(krt), c.after);
        if (c.damaged) {
            // The kept copy is byte for byte the damaged file as it was before the save.
            EXPECT_EQ(ReadFileBytes(krt + ".damaged"), c.bytes);
            ASSERT_EQ(run.host.messages.size(), 1u);
            // The single warning names the kept copy's path.
            EXPECT_NE(run.host.messages[0].text.find(krt + ".damaged"), std::string::npos) << Messages(run.host);
        } else {
            EXPECT_FALSE(fs::exists(krt + ".damaged"));
            EXPECT_TRUE(run.host.messages.empty()) << Messages(run.host);
        }
        // Every slot kept still loads.
        for (const BlockInfo& block : c.after) {
            run.console.game.snapshotSlot = block.slot;
            SaveOptions options;
            // Loading from game.krt needs krtSeparate off, as in the first test.
            options.load.companions.krtSeparate = false;
            EXPECT_TRUE(QuickLoad(run.console, options)) << block.slot;
        }
    }
    // A second damaged file is kept under a numbered name.
    dir.Write("game.krt", cut(blockSize / 2));
    ASSERT_TRUE(SaveFile(run.console, krt, 5, kSaveKrt, false, nullptr));
    EXPECT_EQ(ReadFileBytes(krt + ".damaged.2"), cut(blockSize / 2));
    EXPECT_EQ(ReadFileBytes(krt + ".damaged"), flipped);
}

// Writes into streams too small for a whole block have to report failure rather than succeed
// partially.
TEST(SaveFile, ShortWritesAreReported) {
    RunningGame run;
    ScratchDir dir;
    ASSERT_TRUE(run.Open(DemoGame(dir, false)));
    MemoryStream full;
    ASSERT_TRUE(WriteBlock(run.console, full, 1, kKorImage, nullptr));
    // Capacities from zero up to one byte short of the full block all fall short; the last one
    // checks that the final byte counts.
    for (size_t capacity : {size_t{0}, size_t{10}, size_t{20000}, full.Data().size() - 1}) {
        MemoryStream out;
        out.SetCapacity(capacity);
        EXPECT_FALSE(WriteBlock(run.console, out, 1, kKorImage, nullptr)) << capacity;
    }
    MemoryStream copy;
    copy.SetCapacity(100);
    // Copying the slot 1 block into 100 bytes fails the same way; with no limit it succeeds, since
    // only slot 5 is excluded.
    EXPECT_FALSE(CopyOtherBlocks(full, copy, 5));
    MemoryStream copied;
    EXPECT_TRUE(CopyOtherBlocks(full, copied, 5));
    // The image chunk is dropped from a copied block.
    EXPECT_EQ(copied.Data().size(), full.Data().size() - (6 + 16 + 40960));
}

// Kinds 0, 102 and 103 have no writer: each posts exactly one "Save failure" message and creates
// no file.
TEST(SaveFile, KindsWithoutAWriter) {
    ScratchDir dir;
    RunningGame run;
    ASSERT_TRUE(run.Open(DemoGame(dir, false)));
    for (int kind : {0, 102, 103}) {
        run.host.messages.clear();
        EXPECT_FALSE(SaveFile(run.console, dir.File("x"), 1, kind, true, nullptr));
        EXPECT_EQ(Messages(run.host), "Save failure|");
    }
    EXPECT_FALSE(fs::exists(dir.File("x")));
}

// A file in the old KOR format is replaced only after the player answers yes to the question.
TEST(QuickSave, OldFormatIsOverwrittenOnlyWhenAgreed) {
    ScratchDir dir;
    RunningGame run;
    ASSERT_TRUE(run.Open(DemoGame(dir, false)));
    run.console.game.kind = kFileOldKor;
    run.console.game.path = dir.Write("old.kor", {2, 0, 6, 0, 0, 0, 0xFF, 0xFF, 6, 0, 0, 0});
    auto before = ReadFileBytes(run.console.game.path);
    // The question is declined while answerYes is unset, so the save fails and the file keeps its
    // bytes.
    EXPECT_FALSE(QuickSave(run.console, SaveOptions{}));
    ASSERT_EQ(run.host.messages.size(), 1u);
    EXPECT_EQ(run.host.messages[0].kind, MessageKind::Question);
    EXPECT_EQ(ReadFileBytes(run.console.game.path), before);
    run.host.answerYes = true;
    EXPECT_TRUE(QuickSave(run.console, SaveOptions{}));
    // After agreement the old content is replaced by a single slot 1 block that carries the image.
    EXPECT_EQ(Blocks(run.console.game.path), (std::vector<BlockInfo>{{1, 1, true}}));
}

TEST(QuickSave, SaveTypesChooseTheFiles) {
    ScratchDir dir;
    RunningGame run;
    ASSERT_TRUE(run.Open(DemoGame(dir, true)));
    SaveOptions options;
    options.saveType = 2;  // always KOR
    // With saveType 2 the game is switched to a KOR file beside it, and no SAV is written even
    // though the battery flag is set.
    ASSERT_TRUE(QuickSave(run.console, options));
    EXPECT_EQ(run.console.game.kind, kFileKor);
    EXPECT_EQ(run.console.game.path, dir.File("game.kor"));
    EXPECT_TRUE(fs::exists(dir.File("game.kor")));
    EXPECT_FALSE(fs::exists(dir.File("game.sav")));

    // The iNES file is removed so that the next save has to write the image again.
    fs::remove(dir.File("game.nes"));
    options.saveType = 1;  // always iNES: the image only when missing
    ASSERT_TRUE(QuickSave(run.console, options));
    EXPECT_EQ(run.console.game.kind, kFileNes);
    auto image = ReadFileBytes(BuildRom("demo.nes"));
    image[6] |= 0x02;
    // The rewritten image matches the battery-flagged copy DemoGame wrote; a slot 1 snapshot and
    // an 8192-byte SAV are written beside it.
    EXPECT_EQ(ReadFileBytes(dir.File("game.nes")), image);
    EXPECT_TRUE(fs::exists(dir.File("game.kr1")));
    EXPECT_EQ(fs::file_size(dir.File("game.sav")), 8192u);

    // An unnamed kind with saveType 0 has no save path and is refused with a message.
    run.console.game.kind = static_cast<FileKind>(5);
    options.saveType = 0;
    EXPECT_FALSE(QuickSave(run.console, options));
    EXPECT_EQ(Messages(run.host), "Can't save in this format type|");
}

// One row of the exit-time table: the game's battery flag, saveType, savTerminate, the file kind,
// and whether game.sav exists afterwards.
struct ExitCase {
    bool battery;
    uint8_t saveType;
    bool savTerminate;
    FileKind kind;
    bool written;
};

TEST(BatterySave, ExitTimeRules) {
    // With saveType 0, the SAV is written only for an iNES game and only when savTerminate is set;
    // saveType 1 writes it even for KOR, saveType 2 doesn't, and a game without the battery flag
    // doesn't.
    const ExitCase cases[] = {
        {true, 0, true, kFileNes, true},   {true, 0, false, kFileNes, false}, {true, 0, true, kFileKor, false},
        {true, 1, true, kFileKor, true},   {true, 2, true, kFileNes, false},  {false, 1, true, kFileNes, false},
    };
    for (const ExitCase& c : cases) {
        ScratchDir dir;
        RunningGame run;
        ASSERT_TRUE(run.Open(DemoGame(dir, c.battery)));
        run.console.game.kind = c.kind;
        // The call returns true in every row, whether or not a file was written.
        EXPECT_TRUE(ExitTimeBatterySave(run.console, {}, c.saveType, c.savTerminate));
        EXPECT_EQ(fs::exists(dir.File("game.sav")), c.written)
            << c.battery << " " << int(c.saveType) << " " << c.savTerminate << " " << int(c.kind);
    }
}

TEST(BatterySave, SavFolderAndMovieSuspension) {
    ScratchDir dir;
    fs::create_directories(dir.path / "saves");
    RunningGame run;
    ASSERT_TRUE(run.Open(DemoGame(dir, true)));
    CompanionSettings companions;
    companions.savFolderUse = true;
    // With savFolderUse on, the SAV goes into the given folder instead of beside the game.
    companions.savFolder = dir.File("saves");
    run.console.machine.sram[5] = 0x42;
    ASSERT_TRUE(WriteBatterySave(run.console, companions));
    auto sav = ReadFileBytes(dir.File("saves/game.sav"));
    ASSERT_EQ(sav.size(), 8192u);
    EXPECT_EQ(sav[5], 0x42);

    // A movie put its own RAM in: no SAV until the game is opened again.
    run.console.game.savSuspended = true;
    run.console.machine.sram[5] = 0x99;
    // While suspended, the write still returns true but leaves the file with its old byte.
    EXPECT_TRUE(WriteBatterySave(run.console, companions));
    EXPECT_EQ(ReadFileBytes(dir.File("saves/game.sav"))[5], 0x42);
    LoadOptions load;
    load.companions = companions;
    // Reopening with the same companions loads SRAM from that folder's SAV and clears the
    // suspension.
    ASSERT_TRUE(run.Open(dir.File("game.nes"), load));
    EXPECT_EQ(run.console.machine.sram[5], 0x42);
    EXPECT_FALSE(run.console.game.savSuspended);
}

}  // namespace
}  // namespace korvanta::test
