// The wave-output device on WebAudio. Buffers are queued whole to the page,
// whose audio callback plays them, and count as done once it has played
// every byte up to their end, so the mixer's polling works as with the
// system's wave-output device. Until the page may play sound (browsers wait
// for the player's first click or key) the queue is dropped as it comes, so
// the game runs on, silent.
#pragma once
#include <cstdint>
#include <vector>

#include "host/wave_output.h"

namespace korvanta {

class WebWaveOutput final : public WaveOutput {
public:
    ~WebWaveOutput() override { Close(); }
    bool Open(const WaveFormat& format) override;
    void Close() override;
    bool GetVolume(uint32_t& value) override {
        value = volume_;
        return true;
    }
    void SetVolume(uint32_t value) override { volume_ = value; }
    bool Prepare(WaveBuffer& buffer) override;
    void Unprepare(WaveBuffer& buffer) override;
    bool Write(WaveBuffer& buffer) override;
    bool IsDone(WaveBuffer& buffer) override;
    void Reset() override;

private:
    bool open_ = false;
    uint32_t volume_ = 0xFFFFFFFF;
    bool eightBit_ = true;
    std::vector<uint8_t> scaled_;  // the samples at the volume, reused
};

}  // namespace korvanta
