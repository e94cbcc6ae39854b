// What the programs that run their own event loop (Linux, the browser) share:
// the tick timer as a schedule the loop polls, and the key-down table the
// pads read, in which a key tapped between two frames still counts as held
// for one frame.
#pragma once
#include <array>
#include <cstdint>

namespace korvanta {

class LoopTimer {
public:
    void Start(uint32_t now, uint32_t periodMs, bool periodic) {
        period_ = periodMs ? periodMs : 1;
        periodic_ = periodic;
        running_ = true;
        next_ = now + period_;
    }
    void Stop() { running_ = false; }
    // Milliseconds until the next tick is due (0: now), or -1 when stopped.
    int MillisecondsToTick(uint32_t now) const {
        if (!running_) return -1;
        int32_t wait = static_cast<int32_t>(next_ - now);
        return wait > 0 ? wait : 0;
    }
    // The id to tick with, once due; the schedule moves on by a period.
    uint32_t Take(uint32_t now) {
        // A periodic timer keeps its schedule; one that fell far behind restarts.
        next_ += period_;
        if (static_cast<int32_t>(now - next_) > static_cast<int32_t>(period_ * 4)) next_ = now + period_;
        return periodic_ ? 1 : 0;
    }

private:
    bool running_ = false;
    bool periodic_ = false;
    uint32_t period_ = 1;
    uint32_t next_ = 0;
};

class KeyTable {
public:
    void Note(int virtualKey, bool down) {
        if (virtualKey <= 0 || virtualKey >= 256) return;
        down_[virtualKey] = down;
        if (down) tapped_[virtualKey] = true;
    }
    bool IsDown(int virtualKey) const {
        return virtualKey > 0 && virtualKey < 256 && (down_[virtualKey] || tapped_[virtualKey]);
    }
    // Called after frames have run: the taps have been seen.
    void ForgetTaps() { tapped_.fill(false); }
    void Clear() {
        down_.fill(false);
        tapped_.fill(false);
    }

private:
    std::array<bool, 256> down_{};
    std::array<bool, 256> tapped_{};  // pressed since the last frame ran
};

}  // namespace korvanta
