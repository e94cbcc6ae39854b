// Rewind: snapshots of the running game taken after every frame, kept for
// stepping back. The newest is kept whole; each older one is kept as the
// run-length coded difference to the one after it, so stepping back one
// frame is one decode, and the oldest can be dropped at any time. The ring
// is bounded in frames and in bytes. Each entry also keeps the pads' buttons
// of the frame that led to it, so a step back can show that frame's picture
// by running it again from the snapshot before.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "input/input_system.h"
#include "media/loader.h"

namespace korvanta {

class Console;
class MovieLink;

class RewindRing final : public PadMovieHook {
public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr size_t kDefaultMaxBytes = 24u << 20;

    RewindRing(size_t maxFrames, size_t maxBytes = kDefaultMaxBytes);
    void SetLimits(size_t maxFrames, size_t maxBytes = kDefaultMaxBytes);
    // Forgets every snapshot (a game opened, a state loaded).
    void Clear();

    // After a frame has run (or once before the first): the game's state
    // now, with the movie position while a movie runs. False when the state
    // could not be written (nothing is kept then).
    bool Capture(Console& console, const MovieLink* movie);
    // Goes back `frames` frames (no further than the oldest snapshot kept)
    // and restores that state; the number of frames gone back.
    int StepBack(Console& console, const LoadOptions& options, int frames);
    // The same without restoring: the newest snapshot becomes the one
    // `frames` back, for a caller that restores it itself.
    int GoBack(int frames);
    // Showing the picture of the newest snapshot: the snapshot before it is
    // restored and the pads' hook armed with the buttons of the frame
    // between (false when there is none), the caller runs that frame, which
    // draws the picture, and restores the newest snapshot again.
    bool LoadBeforeNewest(Console& console, const LoadOptions& options);
    bool LoadNewest(Console& console, const LoadOptions& options);
    // Snapshots kept beside the newest: how far back a step can go.
    size_t FramesKept() const { return entries_.size(); }
    // Bytes the ring holds.
    size_t Bytes() const { return bytes_; }

    // The pads' hook: records each pad's buttons for the coming snapshot,
    // or, while a frame is run again, hands it the recorded ones.
    void PadFrame(int padIndex, PadButtons& buttons) override;
    PadMovieHook* next = nullptr;
    bool Replaying() const { return replay_; }

private:
    struct Entry {
        std::vector<uint8_t> delta;  // the older state XOR the newer one, coded
        uint32_t length = 0;         // the older state's length
        std::array<PadButtons, 4> pads{};  // the buttons that led to the newer state
    };
    void DropOldest();

    size_t maxFrames_, maxBytes_;
    std::deque<Entry> entries_;  // oldest first
    std::vector<uint8_t> newest_;
    std::array<PadButtons, 4> framePads_{};   // collected during the running frame
    std::array<PadButtons, 4> replayPads_{};
    bool replay_ = false;
    size_t bytes_ = 0;
};

// The run-length coding of a difference: runs of zero bytes, then literal
// bytes, each count a variable-length number. Exposed for tests.
std::vector<uint8_t> EncodeDifference(const std::vector<uint8_t>& older, const std::vector<uint8_t>& newer);
// Rebuilds the older state of `length` bytes from the newer one.
std::vector<uint8_t> ApplyDifference(const std::vector<uint8_t>& delta, const std::vector<uint8_t>& newer,
                                     uint32_t length);

}  // namespace korvanta
