/*
 * Keeps a bounded history of game-state snapshots for rewinding. The newest is whole, and each
 * older one is an XOR difference to its successor, coded as alternating counts of equal and
 * changed bytes. Capture pushes entries at the back and drops the oldest at the front, while
 * GoBack undoes entries from the back. bytes_ counts every delta plus the newest state. As a pad
 * hook, the ring records each frame's buttons or feeds them back during a rerun.
 */
#include "movie/rewind.h"

#include <algorithm>

#include "core/console.h"
#include "media/kor.h"
#include "media/save_file.h"
#include "media/stream.h"

namespace korvanta {
namespace {

// Seven bits per byte, low bits first, with the high bit set while more follow: 300 becomes 0xAC
// 0x02.
void PutCount(std::vector<uint8_t>& out, size_t count) {
    while (count >= 0x80) {
        out.push_back(static_cast<uint8_t>(count | 0x80));
        count >>= 7;
    }
    out.push_back(static_cast<uint8_t>(count));
}

size_t GetCount(const std::vector<uint8_t>& in, size_t& at) {
    size_t count = 0;
    for (int shift = 0; at < in.size(); shift += 7) {
        uint8_t byte = in[at++];
        count |= static_cast<size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
    }
    return count;
}

// Past the end of the shorter state a byte counts as zero, so there the XOR keeps the other
// state's byte.
uint8_t ByteAt(const std::vector<uint8_t>& bytes, size_t i) { return i < bytes.size() ? bytes[i] : 0; }

}  // namespace

std::vector<uint8_t> EncodeDifference(const std::vector<uint8_t>& older, const std::vector<uint8_t>& newer) {
    std::vector<uint8_t> out;
    const size_t length = std::max(older.size(), newer.size());
    for (size_t i = 0; i < length;) {
        size_t zeros = i;
        while (zeros < length && ByteAt(older, zeros) == ByteAt(newer, zeros)) ++zeros;
        size_t literal = zeros;
        // A literal run ends at the first place where four bytes agree, so
        // single equal bytes inside a change do not cost two counts.
        while (literal < length) {
            size_t same = 0;
            while (same < 4 && literal + same < length && ByteAt(older, literal + same) == ByteAt(newer, literal + same))
                ++same;
            // Example: older {1,2,3,4} and newer {1,9,3,4} code as 1, 1, 11, 2, 0. That is one
            // equal byte, one changed byte XORed to 11, then two equal bytes with an empty literal
            // run, because reaching the end stopped the run.
            if (same == 4 || literal + same == length) break;
            literal += same + 1;
        }
        PutCount(out, zeros - i);
        PutCount(out, literal - zeros);
        for (size_t k = zeros; k < literal; ++k) out.push_back(ByteAt(older, k) ^ ByteAt(newer, k));
        i = literal;
    }
    return out;
}

std::vector<uint8_t> ApplyDifference(const std::vector<uint8_t>& delta, const std::vector<uint8_t>& newer,
                                     uint32_t length) {
    std::vector<uint8_t> older(length);
    // Starts from the newer state cut or zero-padded to the older length, then XORs each literal
    // run in place; bytes beyond length are skipped.
    std::copy_n(newer.begin(), std::min<size_t>(newer.size(), length), older.begin());
    size_t at = 0, i = 0;
    while (at < delta.size()) {
        i += GetCount(delta, at);
        size_t literal = GetCount(delta, at);
        for (size_t k = 0; k < literal && at < delta.size(); ++k, ++i, ++at)
            if (i < length) older[i] ^= delta[at];
    }
    return older;
}

RewindRing::RewindRing(size_t maxFrames, size_t maxBytes) : maxFrames_(maxFrames), maxBytes_(maxBytes) {}

// Tighter limits drop the oldest entries at once; the newest snapshot stays even if it alone
// exceeds maxBytes.
void RewindRing::SetLimits(size_t maxFrames, size_t maxBytes) {
    maxFrames_ = maxFrames;
    maxBytes_ = maxBytes;
    while (!entries_.empty() && (entries_.size() > maxFrames_ || bytes_ > maxBytes_)) DropOldest();
}

void RewindRing::Clear() {
    entries_.clear();
    newest_.clear();
    bytes_ = 0;
    replay_ = false;
}

void RewindRing::DropOldest() {
    bytes_ -= entries_.front().delta.size();
    entries_.pop_front();
}

bool RewindRing::Capture(Console& console, const MovieLink* movie) {
    MemoryStream state;
    if (!console.mapper || !WriteBlock(console, state, 0, kKorState, movie)) return false;
    std::vector<uint8_t> now = state.Data();
    // The first capture, or a ring limited to zero frames, keeps only the newest state and makes
    // no entry.
    if (!newest_.empty() && maxFrames_ > 0) {
        // The entry carries the buttons gathered during the frame that led from the previous
        // newest state to this one.
        Entry entry{EncodeDifference(newest_, now), static_cast<uint32_t>(newest_.size()), framePads_};
        entry.delta.shrink_to_fit();
        bytes_ += entry.delta.size();
        entries_.push_back(std::move(entry));
        while (!entries_.empty() && (entries_.size() > maxFrames_ || bytes_ > maxBytes_)) DropOldest();
    }
    bytes_ = bytes_ - newest_.size() + now.size();
    newest_ = std::move(now);
    return true;
}

// Returns 0 when loading fails, though GoBack has already made the older snapshot the newest.
int RewindRing::StepBack(Console& console, const LoadOptions& options, int frames) {
    const int stepped = GoBack(frames);
    if (stepped == 0 || !LoadNewest(console, options)) return 0;
    return stepped;
}

int RewindRing::GoBack(int frames) {
    int stepped = 0;
    for (; stepped < frames && !entries_.empty(); ++stepped) {
        Entry& entry = entries_.back();
        // Each step decodes the back entry against the current newest state, so going back n
        // frames costs n decodes.
        std::vector<uint8_t> older = ApplyDifference(entry.delta, newest_, entry.length);
        bytes_ = bytes_ - entry.delta.size() - newest_.size() + older.size();
        newest_ = std::move(older);
        entries_.pop_back();
    }
    return stepped;
}

bool RewindRing::LoadBeforeNewest(Console& console, const LoadOptions& options) {
    // Cleared first, so a failed load leaves the pads on live input; the entry and newest_ stay
    // for LoadNewest.
    replay_ = false;
    if (entries_.empty()) return false;
    const Entry& entry = entries_.back();
    MemoryStream state(ApplyDifference(entry.delta, newest_, entry.length));
    if (!LoadKorState(console, state, 0, options, false)) return false;
    replayPads_ = entry.pads;
    replay_ = true;
    return true;
}

bool RewindRing::LoadNewest(Console& console, const LoadOptions& options) {
    // Disarms the replayed buttons, which ends the rerun that LoadBeforeNewest began.
    replay_ = false;
    if (newest_.empty()) return false;
    MemoryStream state(newest_);
    return LoadKorState(console, state, 0, options, false);
}

void RewindRing::PadFrame(int padIndex, PadButtons& buttons) {
    if (padIndex < 0 || padIndex >= 4) return;
    // While replaying, the recorded buttons replace the input, and neither the next hook nor
    // framePads_ sees this frame.
    if (replay_) {
        buttons = replayPads_[padIndex];
        return;
    }
    // The next hook runs first, so framePads_ keeps the buttons as that hook may have changed
    // them.
    if (next) next->PadFrame(padIndex, buttons);
    framePads_[padIndex] = buttons;
}

}  // namespace korvanta
