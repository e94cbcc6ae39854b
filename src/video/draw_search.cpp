/*
 * Times the drawing-method candidates for one situation, one frame at a time, and stores the
 * fastest. Start resets the search. Each Step then either draws and times one frame with the
 * current candidate, or, when that candidate is done, failed or already slower than the best,
 * records it and sets up the next. Finish stores the winner in drawMode and marks checkMode.
 */
#include "video/draw_search.h"

#include <limits>

#include "video/display.h"
#include "video/display_modes.h"

namespace korvanta {

void DrawSearch::Start(bool fullScreen, int situation) {
    active_ = true;
    justStarted_ = true;
    fullScreen_ = fullScreen;
    situation_ = situation;
    // Full screen starts past GDI, candidate 0.
    candidate_ = fullScreen ? 1 : 0;
    best_ = -1;
    bestTotal_ = std::numeric_limits<double>::max();
    frames_ = 0;
    total_ = 0;
    failed_ = false;
}

bool DrawSearch::NextCandidate(const SetUp& setUp) {
    // The first call tries the candidate Start chose; later calls advance. Candidates that setUp
    // refuses are skipped.
    if (!justStarted_) ++candidate_;
    justStarted_ = false;
    int32_t screen = fullScreen_ ? kDrawFullScreen : 0;
    while (candidate_ < static_cast<int>(kSearchCandidates.size()) &&
           !setUp(kSearchCandidates[static_cast<size_t>(candidate_)] | screen))
        ++candidate_;
    return candidate_ < static_cast<int>(kSearchCandidates.size());
}

bool DrawSearch::Step(Display& display, DisplayModeSettings& settings, const SetUp& setUp,
                      const DrawTimed& drawTimed) {
    if (!active_) return false;
    // The current candidate ends on a setup failure, on more than kMaxFrames timed frames, right
    // after a start, or once its running total already exceeds the best.
    if (failed_ || frames_ > kMaxFrames || justStarted_ || bestTotal_ < total_) {
        // Only a run that neither failed nor lost counts, and a tie goes to the later candidate.
        if (!justStarted_ && !failed_ && total_ <= bestTotal_) {
            best_ = candidate_;
            bestTotal_ = total_;
        }
        frames_ = 0;
        total_ = 0;
        failed_ = false;
        if (!NextCandidate(setUp)) {
            Finish(display, settings, setUp);
            return true;
        }
        return false;
    }
    std::optional<double> time = drawTimed();
    if (!time) {
        failed_ = true;
        return false;
    }
    // The first frame's time is not added, so the mean is taken over frames_ - 1.
    if (frames_ > 0) total_ += *time;
    ++frames_;
    if (frames_ > 1)
        display.ShowScreenMessage(60, true, 10, 10, "DRAW TIME(%d/%d):%5.2fMS", candidate_, frames_ - 1,
                                  total_ / (frames_ - 1));
    return false;
}

void DrawSearch::Finish(Display& display, DisplayModeSettings& settings, const SetUp& setUp) {
    active_ = false;
    // Nothing could be set up: plain GDI is what remains.
    int best = best_ >= 0 ? best_ : 0;
    display.ShowScreenMessage(600, true, 10, 10, "BESTDRAW:%d", best);
    int32_t flags = kSearchCandidates[static_cast<size_t>(best)];
    settings.drawMode[static_cast<size_t>(situation_)] = flags;
    settings.checkMode[static_cast<size_t>(situation_)] = 1;
    // The winning method is set up with the full-screen bit as the search ends.
    setUp(flags | (fullScreen_ ? kDrawFullScreen : 0));
}

}  // namespace korvanta
