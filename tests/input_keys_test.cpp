// Autoshot, joysticks with their centre rule, key names and key messages.
#include <gtest/gtest.h>

#include "settings/settings.h"
#include "input/input_system.h"
#include "input/key_name.h"
#include "input/standard_pad.h"
#include "test_support.h"

namespace korvanta {
namespace {

using test::FlatConsole;
using test::ProgramAt8000;

// Members are built in declaration order, so flat and config exist before input takes them, and
// the key configuration starts at its defaults.
struct InputFixture {
    FlatConsole flat{ProgramAt8000({})};
    KeyConfig config;
    InputSystem input{flat.console, config};

    HeadlessHost& host() { return flat.host; }
    // One frame of input: the key sets are polled before the devices update, and the tests read a
    // pad's Buttons() only after both.
    void Frame() {
        input.PollKeySets();
        input.UpdateDevices();
    }
    // One button of a pad over a run of frames.
    std::vector<int> Frames(int count, int pad, int button) {
        std::vector<int> states;
        for (int i = 0; i < count; ++i) {
            Frame();
            states.push_back(input.pads[pad]->Buttons()[button]);
        }
        return states;
    }
    // Both axes get the same limits and start at the midpoint of min and max with no buttons
    // pressed, e.g. 0 and 1000 give 500, 500; the returned reference points into host().joysticks,
    // so a later AddJoystick may move the element it names.
    HeadlessHost::Joystick& AddJoystick(int32_t min, int32_t max) {
        HeadlessHost::Joystick joystick;
        joystick.caps = {min, max, min, max};
        joystick.position = {(min + max) / 2, (min + max) / 2, 0};
        host().joysticks.push_back(joystick);
        return host().joysticks.back();
    }
};

// At the maximum speed A alternates every frame starting off; at the low speed it holds each phase
// for two frames, as long as the key is held.
TEST(Autoshot, KeySetAtBothSpeeds) {
    struct Case {
        int speed;
        std::vector<int> a;
    };
    const Case cases[] = {
        {kAutoshotMaxSpeed, {0, 1, 0, 1, 0, 1, 0, 1}},
        {kAutoshotLowSpeed, {0, 0, 1, 1, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        InputFixture f;
        f.config.autoshot[kAutoshotKeySet1][kPadA] = true;
        f.config.autoshotSpeed = c.speed;
        // Devices are rebuilt after the configuration changes, so the pad is built with autoshot
        // on A of key set 1.
        f.input.RebuildDevices(0);
        f.host().keysDown['X'] = true;
        f.host().keysDown['Z'] = true;
        std::vector<int> a, b;
        for (int i = 0; i < 8; ++i) {
            f.Frame();
            a.push_back(f.input.pads[0]->Buttons()[kPadA]);
            b.push_back(f.input.pads[0]->Buttons()[kPadB]);
        }
        EXPECT_EQ(a, c.a) << c.speed;
        EXPECT_EQ(b, std::vector<int>(8, 1)) << "B has no autoshot";
    }
}

// A key set shared by two pads advances its clock once per pad, so at the
// maximum speed the first pad always meets the "off" phase.
TEST(Autoshot, SharedKeySetAdvancesTwicePerFrame) {
    InputFixture f;
    // Pads 1 and 2 take key set 0 and pads 3 and 4 none, and every padJoy entry is -1, so only the
    // shared key set feeds the two pads; stepping twice a frame, its clock shows pad 2 the same on
    // phase every frame.
    f.config.padKey = {0, 0, -1, -1};
    f.config.padJoy = {-1, -1, -1, -1};
    f.config.autoshot[kAutoshotKeySet1][kPadA] = true;
    f.input.RebuildDevices(0);
    f.host().keysDown['X'] = true;
    std::vector<int> pad1, pad2;
    for (int i = 0; i < 4; ++i) {
        f.Frame();
        pad1.push_back(f.input.pads[0]->Buttons()[kPadA]);
        pad2.push_back(f.input.pads[1]->Buttons()[kPadA]);
    }
    EXPECT_EQ(pad1, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(pad2, (std::vector<int>{1, 1, 1, 1}));
}

TEST(Autoshot, JoystickStartsOnAndAFailedPollDoesNotAdvance) {
    InputFixture f;
    auto& stick = f.AddJoystick(0, 1000);
    stick.position.buttons = 2;  // Joy1A
    f.config.autoshot[kAutoshotJoystick1][kPadA] = true;
    f.input.RebuildDevices(0);
    EXPECT_EQ(f.Frames(2, 0, kPadA), (std::vector<int>{1, 0}));
    // Failed polls keep the last buttons, which were the cleared off phase of frame 2, and do not
    // step the autoshot clock.
    f.host().joysticks[0].readFail = true;
    EXPECT_EQ(f.Frames(2, 0, kPadA), (std::vector<int>{0, 0})) << "the last (cleared) buttons remain";
    f.host().joysticks[0].readFail = false;
    // Because the clock stood still, it resumes from where frame 2 left it: on, off, on.
    EXPECT_EQ(f.Frames(3, 0, kPadA), (std::vector<int>{1, 0, 1}));
}

TEST(Joystick, CentreRuleOnBothAxes) {
    struct Case {
        int32_t calibration;  // CalibrateX0 and CalibrateY0; 0 is half the range
        int32_t relative;     // position minus the axis minimum
        int low, high;        // Left/Up, Right/Down
    };
    // Axis 100..1100: range 1000, default centre 500, so below 250 is low
    // and above 666 (4 x 500 / 3) is high.
    const Case cases[] = {
        {0, 500, 0, 0}, {0, 250, 0, 0}, {0, 249, 1, 0}, {0, 0, 1, 0},     {0, 666, 0, 0},
        {0, 667, 0, 1}, {0, 1000, 0, 1}, {300, 149, 1, 0}, {300, 150, 0, 0}, {300, 401, 0, 1},
    };
    // With calibration 300 the same rule gives low below 300 / 2 = 150 and high above 4 × 300 / 3
    // = 400, which the last three cases hit at their edges; 666 is not high because 4 × 500 / 3
    // rounds down to 666.
    for (const Case& c : cases) {
        InputFixture f;
        ProfileFile settings;
        settings.SetInt("JoyDevice", "CalibrateX0", c.calibration);
        settings.SetInt("JoyDevice", "CalibrateY0", c.calibration);
        // The calibration is read from this profile when devices are rebuilt, so the profile is
        // attached before RebuildDevices.
        f.input.settings = &settings;
        auto& stick = f.AddJoystick(100, 1100);
        // Both axes stand at the same offset, so Left and Up show the low result and Right and
        // Down the high one.
        stick.position = {100 + c.relative, 100 + c.relative, 0};
        f.input.RebuildDevices(0);
        f.Frame();
        const PadButtons& b = f.input.pads[0]->Buttons();
        EXPECT_EQ(b[kPadLeft], c.low) << c.calibration << " " << c.relative;
        EXPECT_EQ(b[kPadRight], c.high) << c.calibration << " " << c.relative;
        EXPECT_EQ(b[kPadUp], c.low) << c.calibration << " " << c.relative;
        EXPECT_EQ(b[kPadDown], c.high) << c.calibration << " " << c.relative;
    }
}

TEST(Joystick, ButtonMasksFollowTheConfiguration) {
    struct Case {
        uint32_t pressed;
        PadButtons expected;
    };
    // With no joyButtons entry, bit 2 presses the first button, 1 the second, 4 the third, 8 the
    // fourth, 16 none, and 15 all four together.
    const Case cases[] = {
        {2, {1, 0, 0, 0, 0, 0, 0, 0}},  {1, {0, 1, 0, 0, 0, 0, 0, 0}}, {4, {0, 0, 1, 0, 0, 0, 0, 0}},
        {8, {0, 0, 0, 1, 0, 0, 0, 0}},  {16, {0, 0, 0, 0, 0, 0, 0, 0}}, {15, {1, 1, 1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        InputFixture f;
        f.AddJoystick(0, 65535).position.buttons = c.pressed;
        f.input.RebuildDevices(0);
        f.Frame();
        EXPECT_EQ(f.input.pads[0]->Buttons(), c.expected) << c.pressed;
    }
    InputFixture f;
    f.AddJoystick(0, 65535).position.buttons = 16;
    // Pressed bit 16 alone meets the mask 16 | 32 here, so one pressed bit of the mask is enough
    // to press Start.
    f.config.joyButtons[0][kPadStart] = 16 | 32;
    f.input.RebuildDevices(0);
    f.Frame();
    EXPECT_EQ(f.input.pads[0]->Buttons()[kPadStart], 1);
}

TEST(Joystick, FailuresKeepTheLastValuesOrLeaveOnlyTheKeys) {
    InputFixture f;
    auto& stick = f.AddJoystick(0, 1000);
    // X at its minimum 0 is below the low threshold of 250, while Y stands at the centre.
    stick.position = {0, 500, 0};
    f.input.RebuildDevices(0);
    ASSERT_NE(f.input.joysticks[0], nullptr);
    EXPECT_EQ(f.input.joysticks[1], nullptr) << "joystick 2 is absent";
    f.Frame();
    EXPECT_EQ(f.input.pads[0]->Buttons()[kPadLeft], 1);
    // A failed read keeps the buttons from the last good read, even though the position has moved
    // to the right edge.
    f.host().joysticks[0].readFail = true;
    f.host().joysticks[0].position = {1000, 500, 0};
    f.Frame();
    EXPECT_EQ(f.input.pads[0]->Buttons()[kPadLeft], 1);
    EXPECT_EQ(f.input.pads[0]->Buttons()[kPadRight], 0);

    // Pad 2 names the missing joystick 2 and gets its key set only.
    f.host().keysDown[96] = true;
    f.Frame();
    EXPECT_EQ(f.input.pads[1]->Buttons(), (PadButtons{1, 0, 0, 0, 0, 0, 0, 0}));

    // A joystick whose limits cannot be read is no joystick; one that never
    // answers stands at the centre.
    InputFixture g;
    // capsFail makes RebuildDevices leave slot 0 empty; readFail from the start still gives a
    // joystick, but its buttons stay all zero.
    g.AddJoystick(0, 1000).capsFail = true;
    g.AddJoystick(0, 1000).readFail = true;
    g.input.RebuildDevices(0);
    EXPECT_EQ(g.input.joysticks[0], nullptr);
    ASSERT_NE(g.input.joysticks[1], nullptr);
    g.Frame();
    EXPECT_EQ(g.input.pads[1]->Buttons(), PadButtons{});
}

TEST(Joystick, CalibrationTakesThePositionAndWritesItAtOnce) {
    InputFixture f;
    ProfileFile settings;
    f.input.settings = &settings;
    auto& stick = f.AddJoystick(100, 1100);
    f.input.RebuildDevices(0);
    // Calibration stores the position minus each axis minimum: 400 - 100 = 300 and 700 - 100 =
    // 600; -5 is only a default that none of these stored values equals.
    stick.position = {400, 700, 0};
    f.input.CalibrateJoysticks();
    EXPECT_EQ(settings.GetInt("JoyDevice", "CalibrateX0", -5), 300);
    EXPECT_EQ(settings.GetInt("JoyDevice", "CalibrateY0", -5), 600);
    EXPECT_FALSE(settings.Find("JoyDevice", "CalibrateX1")) << "joystick 2 is absent";
    // Now 300, 600 is the centre: 149 relative is left, 801 down.
    stick.position = {100 + 149, 100 + 801, 0};
    // Devices are rebuilt so the stored calibration is read: 149 is below 300 / 2 = 150 and 801 is
    // above 4 × 600 / 3 = 800.
    f.input.RebuildDevices(0);
    f.Frame();
    EXPECT_EQ(f.input.pads[0]->Buttons()[kPadLeft], 1);
    EXPECT_EQ(f.input.pads[0]->Buttons()[kPadDown], 1);
}

TEST(KeyName, NamedCodesCharactersAndUnknown) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "Unknown"},    {1, "LBUTTON"},   {16, "SHIFT"},    {32, "SPACE"},    {47, "HELP"},
        {48, "0"},         {65, "A"},        {90, "Z"},        {94, "^"},        {96, "NUMPAD0"},
        {105, "NUMPAD9"},  {111, "DIVIDE"},  {112, "F1"},      {135, "F24"},     {136, "Unknown"},
        {192, "@"},        {220, "\\"},      {222, "^"},       {240, "CAPS LOCK"}, {254, "OEM_CLEAR"},
        {255, "Unknown"},  {256 + 38, "UP"}, {256 + 65, "Unknown"}, {-1, "Unknown"},
    };
    // Codes 0 to 255 come from a table with gaps such as 136 and 255, and 94 and 222 share the
    // name ^; codes from 256 up name only some keys, such as 256 + 38, and negative codes are
    // Unknown.
    for (const auto& [code, name] : cases) EXPECT_EQ(KeyName(code), name) << code;
}

TEST(InputState, KeyMessagesFillTheKeyDownTable) {
    InputState state;
    // Codes 256 and -1 are accepted without touching the entries checked here; code 0 leaves entry
    // 0 clear, while 255 is set.
    state.NoteKeyMessage(KeyMessage::Down, 'Q');
    state.NoteKeyMessage(KeyMessage::Down, 255);
    state.NoteKeyMessage(KeyMessage::Down, 256);
    state.NoteKeyMessage(KeyMessage::Down, -1);
    state.NoteKeyMessage(KeyMessage::Down, 0);  // a key the host has no code for
    EXPECT_EQ(state.keyDown[0], 0);
    EXPECT_EQ(state.keyDown['Q'], 1);
    EXPECT_EQ(state.keyDown[255], 1);
    state.NoteKeyMessage(KeyMessage::Up, 'Q');
    EXPECT_EQ(state.keyDown['Q'], 0);
}

}  // namespace
}  // namespace korvanta
