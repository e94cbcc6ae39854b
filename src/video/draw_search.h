// The search for the fastest drawing method of a display situation: each
// candidate that can be set up draws up to 251 frames, the first untimed;
// one already slower in total than the best so far is left at once. The
// host feeds it the measured frame times from its presentation.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "settings/settings.h"

namespace korvanta {

class Display;

class DrawSearch {
public:
    static constexpr int kMaxFrames = 250;  // a candidate moves on after more than this

    // Sets a candidate's flags (with the full-screen flag in full screen)
    // and the size mode; false when it cannot be set up.
    using SetUp = std::function<bool(int32_t flags)>;
    // Draws the frame and returns how long it took in milliseconds, or
    // nothing when the picture did not reach the screen.
    using DrawTimed = std::function<std::optional<double>()>;

    // Starts a search for a situation; the first step sets up the first
    // candidate (0 in a window, 1 in full screen).
    void Start(bool fullScreen, int situation);
    bool Active() const { return active_; }

    // One presented frame while the search is active: either moves to the
    // next candidate (setting it up, nothing drawn) or draws and times the
    // frame with the current one, showing "DRAW TIME(%d/%d):%5.2fMS". A
    // candidate whose drawing fails is left at once and never the best. After
    // the last candidate it finishes: "BESTDRAW:%d", the best candidate's
    // flags as the situation's "DrawMode", 1 as its "CheckMode", and the
    // best method set up again. True when it finished in this step (the
    // caller then writes the settings).
    bool Step(Display& display, DisplayModeSettings& settings, const SetUp& setUp, const DrawTimed& drawTimed);

    int Candidate() const { return candidate_; }
    int Best() const { return best_; }

private:
    bool NextCandidate(const SetUp& setUp);
    void Finish(Display& display, DisplayModeSettings& settings, const SetUp& setUp);

    bool active_ = false;
    bool justStarted_ = false;
    bool fullScreen_ = false;
    int situation_ = 0;
    int candidate_ = 0;
    int best_ = -1;
    double bestTotal_ = 0;
    int frames_ = 0;       // frames drawn with the current candidate
    double total_ = 0;     // their time, the first frame's not counted
    bool failed_ = false;  // a frame of the current candidate failed to draw
};

}  // namespace korvanta
