// The wave-output device on the system's waveOut calls, without a callback:
// the mixer polls each buffer's done flag.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include "host/wave_output.h"

namespace korvanta {

class Win32WaveOutput final : public WaveOutput {
public:
    ~Win32WaveOutput() override { Close(); }
    bool Open(const WaveFormat& format) override;
    void Close() override;
    bool GetVolume(uint32_t& volume) override;
    void SetVolume(uint32_t volume) override;
    bool Prepare(WaveBuffer& buffer) override;
    void Unprepare(WaveBuffer& buffer) override;
    bool Write(WaveBuffer& buffer) override;
    bool IsDone(WaveBuffer& buffer) override;
    void Reset() override;

private:
    HWAVEOUT device_ = nullptr;
};

}  // namespace korvanta
