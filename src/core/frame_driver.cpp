/*
 * Turns timer ticks into emulated frames. Tick checks the run state and runs a batch of
 * RunOneFrame calls, speed_.occupation frames long. With the periodic timer, Pace then compares
 * the tick's time with the nominal period and resizes the batch, stretches the timer or changes
 * the draw skip, setting restartTimer_ for the next Tick to apply. RunFrame runs input, CPU, sound
 * and, for a shown frame, the picture, adding each stage's milliseconds to stats from the running
 * point measure_.
 */
#include "core/frame_driver.h"

#include <algorithm>

#include "core/console.h"
#include "input/input_system.h"
#include "video/display.h"
#include "video/pointer_sprites.h"

namespace korvanta {
namespace {

// The periodic timer does not start with a 0 ms period, which the formula
// gives for batches under 3 frames and for very high speeds.
constexpr uint32_t kMinTimerPeriod = 1;
constexpr int kPacingMessageFrames = 60;

}  // namespace

FrameDriver::FrameDriver(Console& console, InputSystem* input, Display* display, SpeedSettings& speed)
    : console_(console), input_(input), display_(display), speed_(speed) {}

uint32_t FrameDriver::PeriodFor(int32_t frames) const {
    // Integer arithmetic as the speed dialog shows it: frames count in steps of 3.
    int32_t speed = std::max(speed_.execSpeed, 1);
    // Frames below 3 count as 0. Occupation 6 at execSpeed 100 gives (6/3)*5000/100 = 100 ms.
    return static_cast<uint32_t>((frames / 3) * 5000 / speed);
}

bool FrameDriver::StartTimer(bool fromSettings) {
    if (fromSettings) {
        useMultimediaTimer_ = !speed_.fullSpeed;
        // Full speed uses the window timer with a period of 1.
        timerPeriod_ = nominalPeriod_ = useMultimediaTimer_ ? PeriodFor(speed_.occupation) : 1;
    }
    return console_.host.StartTimer(std::max(timerPeriod_, kMinTimerPeriod), useMultimediaTimer_);
}

void FrameDriver::StopTimer() { console_.host.StopTimer(); }

bool FrameDriver::DecideShown(uint32_t now) {
    // Lateness gathers the milliseconds between frame starts and pays back 17 per skipped frame.
    // Gaps of 40, 5 and 5 give 40 (skip, 23 left), 28 (skip, 11 left), then 16 (shown).
    if (speed_.fullSpeed && speed_.autoFrame) {
        lateness_ += static_cast<int32_t>(now - lastFrameTime_);
        // After more than 10 skips a frame is shown whatever the lateness.
        if (lateness_ <= 17 || skipCount_ > 10) return true;
        lateness_ -= 17;
        return false;
    }
    // Otherwise every drawFrame-th frame is shown, with drawFrame taken as at least 1.
    return skipCount_ % static_cast<uint32_t>(std::max(speed_.drawFrame, 1)) == 0;
}

template <bool Heard>
void FrameDriver::RunFrame(bool shown) {
    Host& host = console_.host;
    if (shown) console_.ppu.BeginDrawnFrame();
    if (movie && movie->Replaying()) movie->ReplayFrame();
    if (input_) {
        input_->PollKeySets();
        input_->UpdateDevices();
    } else {
        for (auto& device : console_.devices) device->FrameUpdate();
    }
    if (movie && movie->Recording()) movie->RecordFrame();
    uint32_t t = host.Milliseconds();
    stats.drawCalc += t - measure_;
    console_.cpu.Run(RunMode::RunWhileRunning);
    uint32_t afterCpu = host.Milliseconds();
    stats.cpuCalc += afterCpu - t;
    if constexpr (Heard)
        console_.soundOut.MixFrame();
    else
        console_.soundOut.ClockSilently();
    measure_ = host.Milliseconds();
    stats.sndCalc += measure_ - afterCpu;
    // A shown frame zeroes skipCount_; RunOneFrame then adds 1, so with drawFrame 2 the frames
    // alternate shown and skipped.
    if (shown) {
        stats.framesShown++;
        stats.skipSum += skipCount_;
        skipCount_ = 0;
        lateness_ = 0;
        console_.ppu.EndDrawnFrame();
        uint32_t drawn = host.Milliseconds();
        stats.drawCalc += drawn - measure_;
        if (display_) {
            display_->pointerSprite = PointerSpriteFor(console_.machine.extDeviceSelection);
            if (input_) {
                display_->pointerX = input_->mouse.x;
                display_->pointerY = input_->mouse.y;
            }
            display_->Present(console_.ppu);
            host.PresentFrame(*display_, console_.ppu);
        }
        measure_ = host.Milliseconds();
        stats.draw += measure_ - drawn;
    }
}

void FrameDriver::RunOneFrame() {
    stats.framesRun++;
    if (display_) display_->CountFrame();
    uint32_t frameStart = console_.host.Milliseconds();
    RunFrame(DecideShown(frameStart));
    lastFrameTime_ = frameStart;
    skipCount_++;
    if (afterFrame) afterFrame();
}

void FrameDriver::RunAdvanceFrame() {
    stats.framesRun++;
    if (display_) display_->CountFrame();
    // No skip count or frame time changes here, so the ticks' pacing is untouched.
    RunFrame<false>(true);
    if (afterFrame) afterFrame();
}

void FrameDriver::RunPictureFrame() {
    // With the hooks cleared the movie neither replays nor records this frame; they are restored
    // afterwards.
    FrameMovieHooks* recorded = movie;
    movie = nullptr;
    RunFrame<false>(true);
    movie = recorded;
}

void FrameDriver::Tick(uint32_t timerId) {
    Host& host = console_.host;
    uint32_t now = host.Milliseconds();
    // The first tick seeds both times so the first measured gaps start near zero.
    if (!started_) {
        started_ = true;
        lastTickTime_ = lastFrameTime_ = now;
    }
    if (closing) return;
    uint32_t tickStart = now;
    // While the periodic timer paces, window ticks only refresh the tick time.
    if (timerId == 0 && useMultimediaTimer_) {
        lastTickTime_ = now;
        return;
    }
    if (restartTimer_) {
        restartTimer_ = false;
        StopTimer();
        // False keeps the period Pace chose rather than recomputing it from the settings.
        StartTimer(false);
    }
    if (modal) {
        lastTickTime_ = now;
        return;
    }
    Machine& m = console_.machine;
    int32_t framesPerTick = std::max(speed_.occupation, 1);
    if (m.RunState == 0) {
        console_.soundOut.TickStopped(framesPerTick);
        lastTickTime_ = host.Milliseconds();
        return;
    }
    // Run states other than 0 and 1 return without touching the tick time.
    if (m.RunState != 1) return;
    console_.soundOut.TickRunning(framesPerTick);
    uint32_t t = host.Milliseconds();
    stats.os += t - lastTickTime_;
    measure_ = t;
    // A frame that leaves RunState 1 ends the batch early.
    for (int frame = 0; frame < framesPerTick && m.RunState == 1; ++frame) RunOneFrame();
    console_.soundOut.Submit();
    if (useMultimediaTimer_) Pace(host.Milliseconds() - tickStart);
    lastTickTime_ = host.Milliseconds();
}

void FrameDriver::Pace(uint32_t elapsed) {
    const char* direction = nullptr;
    int32_t& frames = speed_.occupation;
    // With nominal 100 and elapsed 120, frames go 6 to 9 and both periods become PeriodFor(9).
    if (elapsed > nominalPeriod_) {
        frames += 3;
        if (frames > SpeedSettings::kMaxOccupation) {
            frames = SpeedSettings::kMaxOccupation;
            // At the batch limit the timer is stretched past the nominal period, which the "VERY
            // HEAVY!" message reports.
            timerPeriod_ = elapsed + 10;
            if (speed_.autoFrame) speed_.drawFrame = std::min(speed_.drawFrame + 1, SpeedSettings::kMaxDrawFrame);
        } else {
            timerPeriod_ = nominalPeriod_ = PeriodFor(frames);
        }
        restartTimer_ = true;
        direction = ">>";
    } else if (frames > 3 && elapsed + 10 < timerPeriod_) {
        if (elapsed < nominalPeriod_) {
            frames -= 3;
            timerPeriod_ = nominalPeriod_ = PeriodFor(frames);
        } else {
            timerPeriod_ -= timerPeriod_ - elapsed > 100 ? 100 : 5;
        }
        restartTimer_ = true;
        direction = "<<";
    } else if (speed_.autoFrame && frames <= 3 && elapsed + 10 < nominalPeriod_) {
        speed_.drawFrame = std::max(speed_.drawFrame - 1, 1);
    }
    if (direction && display_) {
        display_->ShowScreenMessage(kPacingMessageFrames, true, 0, 210, "SPEED ADJUSTING.%s ", direction);
        if (timerPeriod_ != nominalPeriod_) display_->ShowScreenMessage(kPacingMessageFrames, true, 0, 210, "VERY HEAVY!");
    }
}

}  // namespace korvanta
