/*
 * Records a run's sound by installing a headless wave device and reopening the mixer on it.
 * BeforeFrame and AfterFrame group frames into ticks that advance the host's clock, and Finish
 * flushes a partial tick and saves the samples.
 */
#include "platform/headless/wave_capture.h"

#include <memory>

#include "core/console.h"
#include "platform/headless/headless_host.h"

namespace korvanta {

WaveCapture::WaveCapture(Console& console, HeadlessHost& host, uint32_t rate) : console_(console), host_(host) {
    SoundOut& sound = console_.soundOut;
    // Closed first, so the Open at the end uses the new device and the changed settings.
    sound.Close();
    host_.waveOutput = std::make_unique<HeadlessWaveOutput>();
    SoundSettings settings = sound.Settings();
    settings.samplingRate = static_cast<int32_t>(rate > 44100 ? 44100 : rate);
    // kTickMs / 10 gives 5.
    settings.bufferSize = static_cast<int32_t>(kTickMs / 10);
    sound.SetSettings(settings);
    sound.Open();
}

bool WaveCapture::IsOpen() const { return console_.soundOut.IsOpen(); }

const HeadlessWaveOutput& WaveCapture::Device() const { return *host_.waveOutput; }

void WaveCapture::BeforeFrame() {
    // Only the first frame of a tick moves the clock, by kTickMs, so three frames share one 50 ms
    // step.
    if (framesInTick_ != 0 || !console_.soundOut.IsOpen()) return;
    host_.clock += kTickMs;
    console_.soundOut.TickRunning(kFramesPerTick);
}

void WaveCapture::AfterFrame() {
    SoundOut& sound = console_.soundOut;
    if (!sound.IsOpen()) return;
    if (++framesInTick_ == kFramesPerTick) {
        sound.Submit();
        framesInTick_ = 0;
    }
}

bool WaveCapture::Finish(const std::string& path) {
    SoundOut& sound = console_.soundOut;
    // A run that stops mid-tick still submits its last one or two frames.
    if (sound.IsOpen() && framesInTick_ > 0) {
        sound.Submit();
        framesInTick_ = 0;
    }
    if (!host_.waveOutput) return false;
    return ReportAtomicResult(host_, host_.waveOutput->WriteWavFile(path), path);
}

}  // namespace korvanta
