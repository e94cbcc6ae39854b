// The Display's mode logic: situations, method rules, the full-screen mode
// list, switch targets, the best-method search and the video-mode dialog.
#include <gtest/gtest.h>

#include <map>

#include "text/strings.h"
#include "ui/ui_text.h"
#include "ui/video_dialog.h"
#include "video/display.h"
#include "video/display_modes.h"
#include "video/draw_search.h"

namespace korvanta {
namespace {

TEST(DisplayModes, SituationsAndMethodRules) {
    struct Case { bool full; int bits, size, situation; };
    // The cases fit situation = 4 for full screen, + 2 for any depth other than 8 bits, + 1 for
    // any size other than 0. For example, full screen at 32 bits and size 3 gives 4 + 2 + 1 = 7,
    // the dialog's "FullScreen other bpp, stretch".
    for (const Case& c : {Case{false, 8, 0, 0}, Case{false, 8, 2, 1}, Case{false, 32, 0, 2}, Case{false, 16, 3, 3},
                          Case{true, 8, 0, 4}, Case{true, 8, 1, 5}, Case{true, 16, 0, 6}, Case{true, 32, 3, 7}})
        EXPECT_EQ(DisplaySituation(c.full, c.bits, c.size), c.situation) << c.full << " " << c.bits << " " << c.size;

    struct Rule { int32_t flags; bool full; int32_t result; };
    // In a window nothing survives without flag 1 (30 gives 0), while full screen adds flag 1 (0
    // gives 1, 8 gives 9). Flag 2 clears 4, 8 and 16 (31 gives 3), flag 4 clears 8 and 16
    // (1|4|8|16 gives 5), and flags above 16 are dropped (64|32|1 gives 1).
    for (const Rule& r : {Rule{0, false, 0}, Rule{30, false, 0}, Rule{0, true, 1}, Rule{31, false, 3},
                          Rule{1 | 4 | 8 | 16, false, 5}, Rule{1 | 8 | 16, false, 25}, Rule{8, true, 9},
                          Rule{64 | 32 | 1, false, 1}})
        EXPECT_EQ(NormaliseDrawMode(r.flags, r.full), r.result) << r.flags << " " << r.full;
}

TEST(DisplayModes, EightBitPaletteFitsClearOfTheStaticColours) {
    // Four palette sets and the overlay colours: 132 table entries.
    EXPECT_GE(HardwarePaletteIndex(0), 10);
    EXPECT_LE(HardwarePaletteIndex(131), 245);
}

TEST(DisplayModes, ModeListAndTargets) {
    DisplayModeSettings settings;
    VideoModes modes(settings);
    // Empty list: no full screen, the toggle goes nowhere, the window is index 0.
    EXPECT_FALSE(modes.FullScreenAvailable());
    EXPECT_EQ(modes.list.FullIndex(settings), 0);
    EXPECT_FALSE(modes.Resolve(-1));
    EXPECT_FALSE(modes.Target(1));
    ASSERT_TRUE(modes.Target(0));
    EXPECT_FALSE(modes.Target(0)->fullScreen);

    for (Resolution r : {Resolution{320, 200, 8}, Resolution{640, 480, 16}, Resolution{255, 480, 32},
                         Resolution{256, 240, 8}, Resolution{640, 480, 16}, Resolution{800, 600, 32}})
        modes.list.Add(r);
    // Six adds yield four indices. Index 0 is the window, for which ModeAt gives nothing; 2 is
    // 256x240x8 and 3 is 800x600x32, as BootIndex shows below. So three adds produce no new index,
    // the repeated 640x480x16 among them.
    ASSERT_EQ(modes.list.IndexCount(), 4);
    EXPECT_EQ(*modes.list.ModeAt(2), (Resolution{256, 240, 8}));
    EXPECT_FALSE(modes.list.ModeAt(0));
    EXPECT_FALSE(modes.list.ModeAt(4));

    settings.bootReso = "800x600x32";
    settings.fullReso = "1x1x1";  // not in the list: the first mode
    EXPECT_EQ(modes.list.BootIndex(settings), 3);
    EXPECT_EQ(modes.list.FullIndex(settings), 1);
    settings.fullReso = "256x240x8";
    // Resolve(-1) toggles: from the window it goes to the full-screen default, 256x240x8 at index
    // 2, and from index 2 it goes back to the window at 0. An index past the list gives nothing.
    EXPECT_EQ(*modes.Resolve(-1), 2);
    modes.current = 2;
    EXPECT_EQ(*modes.Resolve(-1), 0);
    EXPECT_FALSE(modes.Resolve(7));

    settings.fullDrawSize = 1;
    settings.winDrawSize = 3;
    settings.winDrawSizeX = 300;
    settings.drawMode = {0, 0, 0, 2 | 4, 0, 8, 0, 0};
    modes.directDraw = true;
    modes.desktopBits = 32;
    // Index 2 at fullDrawSize 1 is situation 4 + 0 + 1 = 5. drawMode[5] is 8, and because
    // directDraw is set, flag 1 and kDrawFullScreen are added to it.
    DisplayTarget full = *modes.Target(2);
    EXPECT_TRUE(full.fullScreen);
    EXPECT_EQ(full.situation, 5);
    EXPECT_EQ(full.flags, 1 | 8 | kDrawFullScreen);  // full screen always uses DirectDraw
    // The window takes the desktop's 32 bits and winDrawSize 3, giving situation 0 + 2 + 1 = 3.
    // Its stored 2|4 normalises to 0, and sizeMode and sizeX come from the window settings.
    DisplayTarget window = *modes.Target(0);
    EXPECT_EQ(window.situation, 3);
    EXPECT_EQ(window.flags, 0);  // stored without flag 1: GDI
    EXPECT_EQ(window.sizeMode, 3);
    EXPECT_EQ(window.sizeX, 300);
    modes.directDraw = false;
    EXPECT_EQ(modes.Target(2)->flags, kDrawFullScreen);
}

TEST(DisplayModes, SearchNeeded) {
    DisplayModeSettings settings;
    VideoModes modes(settings);
    modes.list.Add({640, 480, 8});
    modes.directDraw = true;
    // A search is needed while the target's situation has no checkMode entry. The only mode,
    // 640x480x8 at index 1, is situation 4 at size 0 and situation 5 at size 2. Index -1 reaches
    // it through the toggle, and index 5 is past the list.
    EXPECT_TRUE(modes.SearchNeeded(0));
    EXPECT_TRUE(modes.SearchNeeded(-1));
    settings.checkMode[4] = 1;  // 640x480x8 at x1
    EXPECT_FALSE(modes.SearchNeeded(1));
    settings.fullDrawSize = 2;
    EXPECT_TRUE(modes.SearchNeeded(1));
    EXPECT_FALSE(modes.SearchNeeded(5));
    settings.autoDrawMode = false;
    EXPECT_FALSE(modes.SearchNeeded(0));
    settings.autoDrawMode = true;
    modes.directDraw = false;
    EXPECT_FALSE(modes.SearchNeeded(0));
}

TEST(DisplayModes, RememberWindowSize) {
    struct Case { int w, h; bool maximised; int mode, x, y; bool changed; };
    // Each case starts from a stored size of 7 by 7. 256x224 is size mode 0 and 512x448 is mode 1,
    // a maximised window is mode 2, and 257x224 fits no fixed size, so mode 3 stores it. The
    // result is true only when something changed, so 256x224 on mode 0 and a 0x0 minimised window
    // report false.
    for (const Case& c : {Case{256, 224, false, 0, 7, 7, false}, Case{0, 0, false, 0, 7, 7, false},
                          Case{512, 448, false, 1, 7, 7, true}, Case{1024, 700, true, 2, 7, 7, true},
                          Case{257, 224, false, 3, 257, 224, true}}) {
        DisplayModeSettings settings;
        settings.winDrawSizeX = settings.winDrawSizeY = 7;
        EXPECT_EQ(RememberWindowSize(settings, c.w, c.h, c.maximised), c.changed) << c.w;
        EXPECT_EQ(settings.winDrawSize, c.mode) << c.w;
        EXPECT_EQ(settings.winDrawSizeX, c.x);
        EXPECT_EQ(settings.winDrawSizeY, c.y);
    }
    DisplayModeSettings off;
    off.savePosition = false;
    EXPECT_FALSE(RememberWindowSize(off, 512, 448, false));
    EXPECT_EQ(off.winDrawSize, 0);
    // Closed while minimised: the twice-size window is kept.
    DisplayModeSettings minimised;
    minimised.winDrawSize = 1;
    EXPECT_FALSE(RememberWindowSize(minimised, 0, 0, false));
    EXPECT_EQ(minimised.winDrawSize, 1);
}

// Runs a search to its end with fixed per-frame times per candidate flags;
// flags in `broken` cannot be set up.
struct SearchRun {
    std::map<int, int> drawn;  // frames drawn per candidate
    std::vector<int32_t> setUps;
    int32_t current = -1;
    DisplayModeSettings settings;
    Display display;

    // Flags in `failing` set up but fail to draw.
    void Run(bool fullScreen, int situation, const std::map<int32_t, double>& times, std::vector<int32_t> broken = {},
             std::vector<int32_t> failing = {}) {
        // Start fixes the situation. Each Step receives setUp and draw and decides itself when to
        // set up the next candidate and when to draw a frame.
        DrawSearch search;
        search.Start(fullScreen, situation);
        auto setUp = [&](int32_t flags) {
            setUps.push_back(flags);
            if (std::find(broken.begin(), broken.end(), flags & ~kDrawFullScreen) != broken.end()) return false;
            current = flags;
            return true;
        };
        auto draw = [&]() -> std::optional<double> {
            // drawn is keyed by candidate index, while the time is looked up by the flags last set
            // up, so a run must give a time for every flag set it lets draw.
            ++drawn[search.Candidate()];
            int32_t flags = current & ~kDrawFullScreen;
            if (std::find(failing.begin(), failing.end(), flags) != failing.end()) return std::nullopt;
            return times.at(flags);
        };
        for (int step = 0; step < 5000 && search.Active(); ++step) {
            bool finished = search.Step(display, settings, setUp, draw);
            EXPECT_EQ(finished, !search.Active());
        }
        EXPECT_FALSE(search.Active());
    }
};

// Candidates 0 to 4 stand for flags 0, 3, 5, 1 and 9, as the times and counts show. A candidate
// timed through gets 251 draws. Flags 5 at 3.0 ms and 9 at 0.75 ms fall behind the best so far, 1
// at 0.5 ms, and stop early. The best is stored and checked for situation 2 and named as candidate
// 3.
TEST(DrawSearchTest, WindowTriesFiveCandidatesAndStoresTheFastest) {
    SearchRun run;
    run.Run(false, 2, {{0, 2.0}, {3, 1.0}, {5, 3.0}, {1, 0.5}, {9, 0.75}});
    EXPECT_EQ(run.drawn[0], 251);
    EXPECT_EQ(run.drawn[1], 251);
    EXPECT_LT(run.drawn[2], 251);  // slower in total than the best: left early
    EXPECT_EQ(run.drawn[3], 251);
    EXPECT_LT(run.drawn[4], 251);
    EXPECT_EQ(run.settings.drawMode[2], 1);
    EXPECT_EQ(run.settings.checkMode[2], 1);
    EXPECT_EQ(run.current, 1);  // the best method is set up at the end
    EXPECT_EQ(run.display.screenMessage.text, "BESTDRAW:3");
    EXPECT_EQ(run.display.screenMessage.lifetime, 600);
}

TEST(DrawSearchTest, FullScreenSkipsGdiAndCandidatesThatCannotBeSetUp) {
    SearchRun run;
    // In full screen, candidate 0 (flags 0) is never tried, and 5 fails set-up. Flags 1 at 3.0 ms
    // fall behind 3 at 2.0 ms, and 9 at 0.25 ms wins situation 6.
    run.Run(true, 6, {{3, 2.0}, {5, 1.0}, {1, 3.0}, {9, 0.25}}, {5});
    EXPECT_EQ(run.drawn.count(0), 0u);
    EXPECT_EQ(run.drawn.count(2), 0u);  // could not be set up
    EXPECT_EQ(run.drawn[1], 251);
    EXPECT_EQ(run.drawn[4], 251);
    EXPECT_EQ(run.settings.drawMode[6], 9);
    EXPECT_EQ(run.settings.checkMode[6], 1);
    for (int32_t flags : run.setUps) EXPECT_TRUE(flags & kDrawFullScreen);
    EXPECT_EQ(run.current, 9 | kDrawFullScreen);
}

// A method whose drawing fails would time as the fastest: it is left after
// its first frame and never stored.
TEST(DrawSearchTest, AMethodThatFailsToDrawIsLeftOut) {
    SearchRun run;
    run.Run(false, 2, {{0, 2.0}, {3, 0.01}, {5, 3.0}, {1, 0.5}, {9, 0.75}}, {}, {3});
    EXPECT_EQ(run.drawn[1], 1);
    EXPECT_EQ(run.settings.drawMode[2], 1);
    EXPECT_EQ(run.current, 1);
    // Nothing that draws: plain GDI, as when nothing can be set up.
    SearchRun none;
    none.Run(true, 4, {}, {}, {3, 5, 1, 9});
    EXPECT_EQ(none.settings.drawMode[4], 0);
}

TEST(DrawSearchTest, ShowsTheMeanTimeAndFallsBackToGdiWhenNothingWorks) {
    Display display;
    DisplayModeSettings settings;
    DrawSearch search;
    search.Start(false, 0);
    int32_t current = -1;
    auto setUp = [&](int32_t flags) {
        current = flags;
        return true;
    };
    auto draw = []() -> std::optional<double> { return 1.5; };
    search.Step(display, settings, setUp, draw);  // sets up candidate 0
    search.Step(display, settings, setUp, draw);  // first frame: not timed
    EXPECT_FALSE(display.screenMessage.Active());
    // After a set-up step and an untimed frame, two timed frames of 1.5 ms produce the message. It
    // names candidate 0, gives their mean to two decimals and lasts 60 frames.
    search.Step(display, settings, setUp, draw);
    search.Step(display, settings, setUp, draw);
    EXPECT_EQ(display.screenMessage.text, "DRAW TIME(0/2): 1.50MS");
    EXPECT_EQ(display.screenMessage.lifetime, 60);

    SearchRun none;
    none.Run(true, 4, {}, {3, 5, 1, 9});
    EXPECT_EQ(none.display.screenMessage.text, "BESTDRAW:0");
    EXPECT_EQ(none.settings.checkMode[4], 1);
    display.noMessage = true;  // the search's messages are suppressible
    search.Start(false, 0);
    display.screenMessage = {};
    for (int i = 0; i < 4; ++i) search.Step(display, settings, setUp, draw);
    EXPECT_FALSE(display.screenMessage.Active());
}

class VideoDialogTest : public ::testing::Test {
protected:
    void SetUp() override { SelectLanguage(kLanguageEnglish); }
    FullScreenModeList list;
};

TEST_F(VideoDialogTest, ListsAndSizePerMode) {
    list.Add({640, 480, 16});
    list.Add({800, 600, 32});
    DisplayModeSettings settings;
    settings.winDrawSize = 1;
    settings.fullDrawSize = 3;
    // The third argument offers DirectDraw; passing false disables every method box, as the later
    // test shows. Mode 9 and situation 99 lie off both lists.
    VideoDialog dialog(settings, list, true, 9, 99);  // off the lists: the window, situation 0
    EXPECT_EQ(dialog.selectedMode, 0);
    EXPECT_EQ(dialog.selectedSituation, 0);
    EXPECT_EQ(dialog.ModeTexts(), (std::vector<std::string>{"Window Mode", "640x480x16", "800x600x32"}));
    std::vector<std::string> situations = VideoDialog::SituationTexts();
    ASSERT_EQ(situations.size(), 8u);
    EXPECT_EQ(situations[0], "Window 8bpp, x1 size");
    EXPECT_EQ(situations[7], "FullScreen other bpp, stretch");
    EXPECT_EQ(dialog.SizeMode(), 1);
    dialog.selectedMode = 2;
    EXPECT_EQ(dialog.SizeMode(), 3);
    dialog.SizeX() = 700;
    dialog.SizeY() = 500;
    EXPECT_FALSE(dialog.Boot());
    dialog.SetBoot(true);
    EXPECT_FALSE(dialog.FullDefault());  // "FullReso" empty is the first mode
    dialog.SetFullDefault(true);
    dialog.draft.topMost = false;
    DisplayModeSettings stored;
    // Ok writes the draft into the given settings and returns the selected mode. With a
    // full-screen mode selected, SizeX lands in fullDrawSizeX while winDrawSize keeps 1, and boot
    // and full default store that mode's reso string.
    EXPECT_EQ(dialog.Ok(stored), 2);
    EXPECT_EQ(stored.bootReso, "800x600x32");
    EXPECT_EQ(stored.fullReso, "800x600x32");
    EXPECT_EQ(stored.fullDrawSizeX, 700);
    EXPECT_EQ(stored.winDrawSize, 1);
    EXPECT_FALSE(stored.topMost);

    VideoDialog again(stored, list, true, 2, 0);
    EXPECT_TRUE(again.Boot());
    EXPECT_TRUE(again.FullDefault());
    again.SetBoot(false);       // boots in a window
    // Clearing full default stores the first mode's string rather than an empty one, whereas
    // clearing boot empties bootReso. The window offers no full default.
    again.SetFullDefault(false);  // back to the first mode
    again.selectedMode = 0;
    EXPECT_FALSE(again.FullDefaultEnabled());
    again.Ok(stored);
    EXPECT_EQ(stored.bootReso, "");
    EXPECT_EQ(stored.fullReso, "640x480x16");
}

TEST_F(VideoDialogTest, MethodBoxRules) {
    DisplayModeSettings settings;
    // Situation 2 is a window. Box b stands for flag 1 << b, as boxes 0, 3 and 4 giving 1|8|16
    // shows. SetMethod applies the NormaliseDrawMode rules, so box 3 alone is dropped for lack of
    // flag 1.
    VideoDialog dialog(settings, list, true, 0, 2);
    auto enabled = [&] {
        std::string s;
        for (int b = 0; b < kVideoMethodCount; ++b) s += dialog.MethodEnabled(b) ? '1' : '0';
        return s;
    };
    EXPECT_EQ(enabled(), "10000");  // without "Use Direct Draw" the rest is off
    dialog.SetMethod(3, true);
    EXPECT_EQ(dialog.draft.drawMode[2], 0);
    dialog.SetMethod(0, true);
    dialog.SetMethod(3, true);
    dialog.SetMethod(4, true);
    EXPECT_EQ(enabled(), "11111");
    EXPECT_EQ(dialog.draft.drawMode[2], 1 | 8 | 16);
    dialog.SetMethod(2, true);  // a system-memory buffer clears flipping and the overlay
    EXPECT_EQ(dialog.draft.drawMode[2], 1 | 4);
    EXPECT_EQ(enabled(), "11100");
    dialog.SetMethod(1, true);  // direct drawing clears the buffer as well
    EXPECT_EQ(dialog.draft.drawMode[2], 1 | 2);
    EXPECT_EQ(enabled(), "11000");
    dialog.SetMethod(0, false);
    EXPECT_EQ(dialog.draft.drawMode[2], 0);

    dialog.selectedSituation = 5;  // full screen: always DirectDraw
    EXPECT_TRUE(dialog.MethodChecked(0));
    EXPECT_FALSE(dialog.MethodEnabled(0));
    dialog.SetMethod(0, false);
    EXPECT_TRUE(dialog.MethodChecked(0));

    VideoDialog without(settings, list, false, 0, 4);
    for (int b = 0; b < kVideoMethodCount; ++b) EXPECT_FALSE(without.MethodEnabled(b)) << b;
    without.SetMethod(3, true);
    EXPECT_EQ(without.draft.drawMode[4], 3);
}

TEST_F(VideoDialogTest, EmptyModeList) {
    DisplayModeSettings settings;
    settings.bootReso = "640x480x16";
    settings.fullReso = "640x480x16";
    // The stored strings name no mode in the empty list, so the dialog falls back to the window.
    // Ok then clears both strings even though SetFullDefault was asked for.
    VideoDialog dialog(settings, list, false, 1, 0);
    EXPECT_EQ(dialog.selectedMode, 0);
    EXPECT_EQ(dialog.ModeTexts().size(), 1u);
    EXPECT_TRUE(dialog.Boot());  // no such mode: boots in the window
    EXPECT_FALSE(dialog.FullDefaultEnabled());
    dialog.SetFullDefault(true);
    DisplayModeSettings stored;
    EXPECT_EQ(dialog.Ok(stored), 0);
    EXPECT_EQ(stored.bootReso, "");
    EXPECT_EQ(stored.fullReso, "");
}

}  // namespace
}  // namespace korvanta
