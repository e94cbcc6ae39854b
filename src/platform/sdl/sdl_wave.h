// The wave-output device on SDL's audio queue.
#pragma once
#include <SDL.h>

#include "host/queued_wave_output.h"

namespace korvanta {

class SdlWaveOutput final : public QueuedWaveOutput {
public:
    // The device is closed with the object.
    ~SdlWaveOutput() override { Close(); }

private:
    bool OpenQueue(const WaveFormat& format) override;
    void CloseQueue() override;
    bool Enqueue(const uint8_t* data, uint32_t length) override {
        return SDL_QueueAudio(device_, data, length) == 0;
    }
    // Bytes still queued and not yet played.
    uint64_t Waiting() override { return SDL_GetQueuedAudioSize(device_); }
    void Drop() override { SDL_ClearQueuedAudio(device_); }

    // Zero while no device is open; OpenQueue sets it and CloseQueue sets it back to zero.
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace korvanta
