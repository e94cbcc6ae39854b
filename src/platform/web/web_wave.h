// The wave-output device on WebAudio: the byte queue is the page's, played by
// its audio callback. Until the page may play sound (browsers wait for the
// player's first click or key) the queue is dropped as it comes, so the
// game runs on, silent.
#pragma once
#include "host/queued_wave_output.h"

namespace korvanta {

class WebWaveOutput final : public QueuedWaveOutput {
public:
    ~WebWaveOutput() override { Close(); }

private:
    bool OpenQueue(const WaveFormat& format) override;
    void CloseQueue() override;
    bool Enqueue(const uint8_t* data, uint32_t length) override;
    uint64_t Waiting() override;
    void Drop() override;
};

}  // namespace korvanta
