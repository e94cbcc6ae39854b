// The Linux program's file browser, driven as the keyboard and mouse drive
// it: folders entered from the top with nothing typed, arrow keys and
// type-ahead over the listing, Enter on folders and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/headless_host.h"
#include "ui/file_browser.h"

namespace korvanta {
namespace {
namespace fs = std::filesystem;

class FileBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) / "korvanta-browser";
        fs::remove_all(root);
        fs::create_directories(root / "games" / "deep");
        fs::create_directories(root / "saves");
        for (const char* file : {"games/Alpha.nes", "games/beta.NES", "games/Bravo.fds", "games/notes.txt"})
            std::ofstream(root / file) << "x";
    }
    fs::path root;
    HeadlessHost host;
};

TEST_F(FileBrowserTest, FoldersOpenAtTheTopWithNothingTyped) {
    FileBrowser browser(false, 50, "", (root / "games").string(), "typed");
    browser.List();
    // Open's filter 50 takes .nes and .fds in any case; folders first.
    std::vector<std::string> rows;
    for (int row = 0; row < browser.RowCount(); ++row) rows.push_back(browser.RowText(row));
    EXPECT_EQ(rows, (std::vector<std::string>{"[..]", "[deep]", "Alpha.nes", "Bravo.fds", "beta.NES"}));
    browser.scrollToTop = false;
    browser.Move(1);
    browser.Click(1);  // [deep]
    EXPECT_EQ(browser.folder, root / "games" / "deep");
    EXPECT_EQ(browser.name, "");
    EXPECT_EQ(browser.selected, -1);
    EXPECT_TRUE(browser.scrollToTop);
    browser.Click(0);  // [..]
    EXPECT_EQ(browser.folder, root / "games");

    FileBrowser missing(false, 50, "", (root / "gone").string());
    EXPECT_EQ(missing.folder, fs::current_path()) << "a missing start folder falls back to the working folder";
}

TEST_F(FileBrowserTest, ArrowKeysTypeAheadAndEnter) {
    FileBrowser browser(false, 50, "", (root / "games").string());
    browser.Move(1);
    EXPECT_EQ(browser.selected, 0);
    EXPECT_EQ(browser.name, "..");
    browser.Move(2);
    EXPECT_EQ(browser.name, "Alpha.nes");
    browser.Move(10);  // a page past the end stops at the last row
    EXPECT_EQ(browser.name, "beta.NES");
    EXPECT_TRUE(browser.scrollToSelected);

    browser.name = "b";  // typed: the first row starting with it, any case
    browser.TypeAhead();
    EXPECT_EQ(browser.RowText(browser.selected), "Bravo.fds");
    EXPECT_EQ(browser.name, "b");
    browser.name = "be";
    browser.TypeAhead();
    EXPECT_EQ(browser.RowText(browser.selected), "beta.NES");
    browser.name = "de";
    browser.TypeAhead();
    EXPECT_EQ(browser.RowText(browser.selected), "[deep]");

    // Enter: a folder named or selected (by type-ahead too) is entered, ".."
    // goes up, a file that is not there is refused with the message, one
    // that is, chosen.
    EXPECT_FALSE(browser.Accept(host));
    EXPECT_EQ(browser.folder, root / "games" / "deep");
    browser.name = "..";
    EXPECT_FALSE(browser.Accept(host));
    EXPECT_EQ(browser.folder, root / "games");
    browser.Move(1);
    browser.Move(1);  // [deep] again, by the keys
    browser.name.clear();
    EXPECT_FALSE(browser.Accept(host));
    EXPECT_EQ(browser.folder, root / "games" / "deep");
    browser.name = (root / "games" / "Gamma.nes").string();
    EXPECT_FALSE(browser.Accept(host));
    ASSERT_FALSE(host.messages.empty());
    EXPECT_NE(host.messages.back().text.find("Gamma.nes"), std::string::npos);
    browser.name = (root / "games" / "Alpha.nes").string();
    EXPECT_TRUE(browser.Accept(host));
    EXPECT_EQ(browser.chosen, (root / "games" / "Alpha.nes").string());
}

TEST_F(FileBrowserTest, SaveTakesTheProposedNameWithItsExtension) {
    FileBrowser browser(true, 52, "bmp", (root / "saves").string(), "Alpha.bmp");
    EXPECT_TRUE(browser.Accept(host));
    EXPECT_EQ(browser.chosen, (root / "saves" / "Alpha.bmp").string());
    std::ofstream(root / "saves" / "shot.bmp") << "x";
    FileBrowser again(true, 52, "bmp", (root / "saves").string(), "shot");
    host.answerYes = false;
    EXPECT_FALSE(again.Accept(host)) << "an existing file is replaced only after a yes";
    host.answerYes = true;
    EXPECT_TRUE(again.Accept(host));
    EXPECT_EQ(again.chosen, (root / "saves" / "shot.bmp").string());
}

}  // namespace
}  // namespace korvanta
