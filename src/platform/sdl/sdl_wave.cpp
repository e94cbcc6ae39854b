/*
 * Opens and closes the SDL audio device behind QueuedWaveOutput's queue, turning its wave format
 * into an SDL request.
 */
#include "platform/sdl/sdl_wave.h"

namespace korvanta {

bool SdlWaveOutput::OpenQueue(const WaveFormat& format) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.rate);
    want.format = format.bitsPerSample == 16 ? AUDIO_S16SYS : AUDIO_U8;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = 512;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) return false;
    // Unpaused at once, so whatever is queued starts playing.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlWaveOutput::CloseQueue() {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

}  // namespace korvanta
