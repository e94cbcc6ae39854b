// A wave-output device over a byte queue that plays on its own (SDL's audio
// queue, a browser page's audio callback). Buffers are queued whole and
// count as done once the device has played every byte up to their end, so
// the mixer's polling works as with the system's wave-output device. The
// queue has no volume of its own: "MMVolume" scales a copy of the samples
// (the mixer's 8-bit format; other formats play as they are).
#pragma once
#include <cstdint>
#include <vector>

#include "apu/wave_volume.h"
#include "host/wave_output.h"

namespace korvanta {

class QueuedWaveOutput : public WaveOutput {
public:
    bool Open(const WaveFormat& format) override {
        Close();
        eightBit_ = format.bitsPerSample != 16;
        open_ = OpenQueue(format);
        return open_;
    }
    void Close() override {
        if (!open_) return;
        CloseQueue();
        open_ = false;
    }
    bool GetVolume(uint32_t& value) override {
        value = volume_;
        return true;
    }
    void SetVolume(uint32_t value) override { volume_ = value; }
    bool Prepare(WaveBuffer& buffer) override {
        if (!buffer.deviceData) buffer.deviceData = new BufferEnd;
        return true;
    }
    void Unprepare(WaveBuffer& buffer) override {
        delete static_cast<BufferEnd*>(buffer.deviceData);
        buffer.deviceData = nullptr;
    }
    bool Write(WaveBuffer& buffer) override {
        auto* end = static_cast<BufferEnd*>(buffer.deviceData);
        if (!open_ || !end) return false;
        const uint8_t* data = buffer.data;
        if (eightBit_ && (volume_ & 0xFFFF) != 0xFFFF) {
            scaled_.assign(buffer.data, buffer.data + buffer.length);
            ApplyWaveVolume(scaled_.data(), buffer.length, volume_);
            data = scaled_.data();
        }
        if (!Enqueue(data, buffer.length)) return false;
        queued_ += buffer.length;
        end->end = queued_;
        return true;
    }
    bool IsDone(WaveBuffer& buffer) override {
        if (buffer.done) return true;
        auto* end = static_cast<BufferEnd*>(buffer.deviceData);
        if (!open_ || !end || queued_ - Waiting() >= end->end) buffer.done = true;
        return buffer.done;
    }
    // Dropped bytes count as played, so every queued buffer reads as done.
    void Reset() override {
        if (open_) Drop();
    }

protected:
    // The device's part: open and close it, append bytes, the bytes queued
    // and not yet played, and dropping them.
    virtual bool OpenQueue(const WaveFormat& format) = 0;
    virtual void CloseQueue() = 0;
    virtual bool Enqueue(const uint8_t* data, uint32_t length) = 0;
    virtual uint64_t Waiting() = 0;
    virtual void Drop() = 0;
    bool IsOpen() const { return open_; }

private:
    // Each buffer keeps the queue position of its last byte.
    struct BufferEnd {
        uint64_t end = 0;
    };

    bool open_ = false;
    uint64_t queued_ = 0;  // bytes ever queued; what left the queue was played
    uint32_t volume_ = 0xFFFFFFFF;
    bool eightBit_ = true;
    std::vector<uint8_t> scaled_;  // the samples at the volume, reused
};

}  // namespace korvanta
