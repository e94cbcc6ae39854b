// The settings file under contention and failure: two programs saving it at
// once, a read-only file, a link, a file that cannot be written at exit, and
// a file of millions of lines.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/shell.h"
#include "settings/settings.h"
#include "save_fixture.h"

namespace korvanta::test {
namespace {

// A settings file of `keys` keys over ten sections, as years of use leave it.
std::string LargeSettingsText(int keys) {
    std::string text;
    for (int i = 0; i < keys; ++i) {
        if (i % (keys / 10) == 0) text += "[Section" + std::to_string(i / (keys / 10)) + "]\r\n";
        text += "key" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
    }
    return text;
}

// Two programs load the file, change a key and save it, over and over, as
// every start and exit does; a third reads it all the while. No read may see
// an empty or cut file, and every key of the original must survive.
TEST(SettingsFile, TwoProgramsSavingAtOnceLoseNothing) {
    ScratchDir dir;
    const std::string original = LargeSettingsText(2000);
    const std::string path = dir.Write("korvanta.ini", std::vector<uint8_t>(original.begin(), original.end()));
    std::atomic<int> writing{2};
    std::atomic<int> failedSaves{0};
    auto writer = [&](int id) {
        for (int i = 0; i < 300; ++i) {
            ProfileFile profile(path);
            profile.SetInt("Writers", "writer" + std::to_string(id), i);
            if (!profile.Save()) ++failedSaves;
        }
        --writing;
    };
    std::thread first(writer, 1), second(writer, 2);
    int reads = 0, badReads = 0;
    while (writing > 0) {
        ProfileFile profile(path);
        ++reads;
        if (profile.Unreadable() || profile.GetInt("Section0", "key0", -1) != 0 ||
            profile.GetInt("Section9", "key1999", -1) != 1999 * 7)
            ++badReads;
    }
    first.join();
    second.join();
    EXPECT_EQ(failedSaves, 0);
    EXPECT_EQ(badReads, 0) << "of " << reads << " reads";
    ProfileFile after(path);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(after.GetInt("Section" + std::to_string(i / 200), "key" + std::to_string(i), -1), i * 7) << i;
    // The last save of either program is what the file holds.
    const int last1 = after.GetInt("Writers", "writer1", -1), last2 = after.GetInt("Writers", "writer2", -1);
    EXPECT_TRUE(last1 == 299 || last2 == 299) << last1 << " " << last2;
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename().string(), "korvanta.ini") << "left beside it";
}

// A read-only settings file is kept as it is, a link keeps pointing at the
// file it names (which gets the settings), and a program whose settings
// cannot be written says so once at exit.
TEST(SettingsFile, ReadOnlyFilesAndLinksAreRespected) {
    ScratchDir dir;
    const std::string path = dir.Write("korvanta.ini", {'[', 'K', 'e', 'y', ']', '\n', 'p', '1', 'a', '=', '6', '5', '\n'});
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const auto before = ReadFileBytes(path);
    const auto permissions = fs::status(path).permissions();
    ProfileFile profile(path);
    profile.SetInt("Key", "p1a", 66);
    EXPECT_FALSE(profile.Save());
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(fs::status(path).permissions(), permissions);

    HeadlessHost host;
    {
        Shell shell(host, SettingsCandidates{path, {}, {}});
        shell.settings.keys.keys[0][0] = 70;
        shell.Close();
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Couldn't open file.(" + path + ")");
    EXPECT_EQ(ReadFileBytes(path), before);

    // Through a link: the named file is replaced, the link stays.
    fs::create_directory(dir.File("real"));
    const std::string real = dir.Write("real/korvanta.ini", {});
    const std::string link = dir.File("link.ini");
    fs::create_symlink(real, link);
    HeadlessHost linked;
    {
        Shell shell(linked, SettingsCandidates{link, {}, {}});
        shell.Close();
    }
    EXPECT_TRUE(linked.messages.empty());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(ProfileFile(real).Find("Speed", "FullSpeed"), std::nullopt);
}

// Lookups are indexed: a file of a million lines reads and writes every
// group as the program does at start and exit, with the same answers as a
// small file (first match wins, new keys go after the last key of the first
// section of that name).
TEST(SettingsFile, LargeFilesKeepThePrivateProfileRules) {
    ProfileFile profile;
    std::string text = LargeSettingsText(1000000);
    text += "[section0]\r\nkey0=dup\r\nnew=x\r\n; comment\r\n";
    profile.SetText(text);
    EXPECT_EQ(profile.GetInt("SECTION0", "KEY0", -1), 0);
    EXPECT_EQ(profile.GetInt("Section9", "key999999", -1), 999999 * 7);
    EXPECT_EQ(profile.Find("section0", "new"), "x");
    ProgramSettings settings;
    settings.ReadAtStartup(profile);
    settings.WriteAtTeardown(profile);
    settings.WriteAtExit(profile);
    profile.SetString("Section0", "added", "1");
    const std::string written = profile.Text();
    EXPECT_NE(written.find("key99999=699993\r\nadded=1\r\n[Section1]"), std::string::npos);
    EXPECT_NE(written.find("[section0]\r\nkey0=dup\r\nnew=x\r\n; comment\r\n"), std::string::npos);
    ProfileFile again;
    again.SetText(written);
    EXPECT_EQ(again.GetInt("Speed", "FullSpeed", -1), settings.speed.fullSpeed);
    EXPECT_EQ(again.GetInt("Section5", "key500000", -1), 3500000);
}

}  // namespace
}  // namespace korvanta::test
