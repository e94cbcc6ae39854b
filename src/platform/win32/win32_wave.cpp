/*
 * Opens one PCM waveOut device from a WaveFormat and drives buffers on it. Prepare attaches a heap
 * WAVEHDR to a WaveBuffer through deviceData, and Unprepare frees it. Write clears the header's
 * done flag and queues it, the device sets the flag again when playback ends, and IsDone reads it.
 * The order is Open, Prepare, then Write and IsDone repeatedly, then Unprepare and Close.
 */
#include "platform/win32/win32_wave.h"

namespace korvanta {

bool Win32WaveOutput::Open(const WaveFormat& format) {
    // An open device is kept as it is and the new format is ignored.
    if (device_) return true;
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = format.channels;
    wave.nSamplesPerSec = format.rate;
    wave.wBitsPerSample = format.bitsPerSample;
    // For 2 channels of 16 bits a block is 4 bytes, so at 44100 Hz that is 176400 bytes a second.
    wave.nBlockAlign = static_cast<WORD>(format.channels * format.bitsPerSample / 8);
    wave.nAvgBytesPerSec = format.rate * wave.nBlockAlign;
    if (waveOutOpen(&device_, WAVE_MAPPER, &wave, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        // The handle is cleared so every later call sees the device as closed.
        device_ = nullptr;
        return false;
    }
    return true;
}

void Win32WaveOutput::Close() {
    if (!device_) return;
    waveOutClose(device_);
    device_ = nullptr;
}

bool Win32WaveOutput::GetVolume(uint32_t& volume) {
    DWORD value = 0;
    if (!device_ || waveOutGetVolume(device_, &value) != MMSYSERR_NOERROR) return false;
    volume = value;
    return true;
}

void Win32WaveOutput::SetVolume(uint32_t volume) {
    if (device_) waveOutSetVolume(device_, volume);
}

bool Win32WaveOutput::Prepare(WaveBuffer& buffer) {
    if (!device_) return false;
    auto* header = new WAVEHDR{};
    header->lpData = reinterpret_cast<LPSTR>(buffer.data);
    header->dwBufferLength = buffer.length;
    header->dwLoops = buffer.loops;
    if (waveOutPrepareHeader(device_, header, sizeof *header) != MMSYSERR_NOERROR) {
        delete header;
        return false;
    }
    // Marked done after preparing, so a buffer that was never written reads as free to IsDone.
    header->dwFlags |= WHDR_DONE;
    buffer.deviceData = header;
    return true;
}

void Win32WaveOutput::Unprepare(WaveBuffer& buffer) {
    auto* header = static_cast<WAVEHDR*>(buffer.deviceData);
    if (!header) return;
    // Without a device only the header's memory is released.
    if (device_) waveOutUnprepareHeader(device_, header, sizeof *header);
    delete header;
    buffer.deviceData = nullptr;
}

bool Win32WaveOutput::Write(WaveBuffer& buffer) {
    auto* header = static_cast<WAVEHDR*>(buffer.deviceData);
    if (!device_ || !header) return false;
    header->dwBufferLength = buffer.length;
    header->dwBytesRecorded = buffer.recordedLength;
    // Cleared before queueing; the device sets it again once the buffer has played.
    header->dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    if (waveOutWrite(device_, header, sizeof *header) != MMSYSERR_NOERROR) {
        // Restored on failure, so IsDone does not report the buffer as busy for ever.
        header->dwFlags |= WHDR_DONE;
        return false;
    }
    return true;
}

bool Win32WaveOutput::IsDone(WaveBuffer& buffer) {
    auto* header = static_cast<WAVEHDR*>(buffer.deviceData);
    // A buffer with no header counts as done.
    return !header || (header->dwFlags & WHDR_DONE);
}

void Win32WaveOutput::Reset() {
    if (device_) waveOutReset(device_);
}

}  // namespace korvanta
