/*
 * Implements an in-memory wave device. Write appends each buffer's bytes to played and marks the
 * buffer done at once, unless holdBuffers keeps it queued until Reset. WavBytes wraps played in a
 * 44-byte RIFF header for 8-bit mono PCM, and WriteWavFile saves that through an atomic write.
 */
#include "platform/headless/wave_device.h"


namespace korvanta {

namespace {

// Little-endian, low byte first: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

bool HeadlessWaveOutput::Open(const WaveFormat& wanted) {
    // Open fails while refuseOpen is set, and a second Open without a Close fails too.
    if (refuseOpen || isOpen) return false;
    format = wanted;
    isOpen = true;
    ++openCount;
    return true;
}

bool HeadlessWaveOutput::Prepare(WaveBuffer& buffer) {
    buffer.deviceData = this;
    ++prepared;
    return true;
}

void HeadlessWaveOutput::Unprepare(WaveBuffer& buffer) {
    // Only buffers this device prepared are counted down, so a second Unprepare leaves prepared
    // unchanged.
    if (buffer.deviceData == this) {
        buffer.deviceData = nullptr;
        --prepared;
    }
}

bool HeadlessWaveOutput::Write(WaveBuffer& buffer) {
    if (refuseWrites || !isOpen) return false;
    played.insert(played.end(), buffer.data, buffer.data + buffer.length);
    if (holdBuffers) {
        queued_.push_back(&buffer);
    } else {
        buffer.done = true;
    }
    return true;
}

void HeadlessWaveOutput::Reset() {
    for (WaveBuffer* b : queued_) b->done = true;
    queued_.clear();
}

std::vector<uint8_t> HeadlessWaveOutput::WavBytes() const {
    std::vector<uint8_t> out;
    // 44 header bytes plus one possible pad byte.
    out.reserve(45 + played.size());
    uint32_t size = static_cast<uint32_t>(played.size());
    PutTag(out, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 36 more header bytes, then the data
    // and its pad. For example, 1001 samples give 36 + 1001 + 1 = 1038.
    Put32(out, 36 + size + (size & 1));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, format.rate);
    // With one channel of one-byte samples, bytes per second equal the rate.
    Put32(out, format.rate);  // bytes per second
    Put16(out, 1);            // block alignment
    Put16(out, 8);
    PutTag(out, "data");
    Put32(out, size);
    out.insert(out.end(), played.begin(), played.end());
    if (size & 1) out.push_back(0);  // chunks are padded to even lengths
    return out;
}

AtomicResult HeadlessWaveOutput::WriteWavFile(const std::string& path) const {
    std::vector<uint8_t> bytes = WavBytes();
    return WriteFileAtomically(path, [&](Stream& out) { return out.Write(bytes.data(), bytes.size()) == bytes.size(); });
}

}  // namespace korvanta
