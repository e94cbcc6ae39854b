#include "platform/web/web_wave.h"

#include <emscripten.h>

#include "apu/wave_volume.h"

namespace korvanta {
namespace {

// Each buffer keeps the queue position of its last byte.
struct BufferEnd {
    double end = 0;
};

// The page's side: a queue of byte chunks, the count of bytes ever queued
// and ever played. The callback steps through the samples at the format's
// rate whatever rate the context runs at.
EM_JS(int, AudioOpen, (int rate, int channels, int bits), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var a = Module.korvantaAudio;
    if (!a) {
        a = Module.korvantaAudio = {};
        try { a.context = new Context({sampleRate: rate}); } catch (e) {
            try { a.context = new Context(); } catch (e2) { return 0; }
        }
        // Browsers start sound only after a gesture on the page.
        var resume = function() { if (a.context.state !== "running") a.context.resume(); };
        ["pointerdown", "keydown", "touchend"].forEach(function(name) {
            document.addEventListener(name, resume, true);
        });
        a.node = a.context.createScriptProcessor(1024, 0, 2);
        a.node.connect(a.context.destination);
    }
    a.rate = rate; a.channels = channels; a.bytes = bits == 16 ? 2 : 1;
    a.chunks = []; a.offset = 0; a.phase = 0; a.queued = 0; a.played = 0;
    a.node.onaudioprocess = function(event) {
        var left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
        var step = a.rate / a.context.sampleRate, frame = a.bytes * a.channels;
        for (var i = 0; i < left.length; ++i) {
            var chunk = a.chunks[0];
            if (!chunk) { left[i] = right[i] = 0; continue; }
            var l, r;
            if (a.bytes == 2) {
                l = ((chunk[a.offset] | (chunk[a.offset + 1] << 8)) << 16 >> 16) / 32768;
                r = a.channels > 1 ? ((chunk[a.offset + 2] | (chunk[a.offset + 3] << 8)) << 16 >> 16) / 32768 : l;
            } else {
                l = (chunk[a.offset] - 128) / 128;
                r = a.channels > 1 ? (chunk[a.offset + 1] - 128) / 128 : l;
            }
            left[i] = l; right[i] = r;
            for (a.phase += step; a.phase >= 1; a.phase -= 1) {
                a.offset += frame; a.played += frame;
                if (a.offset >= chunk.length) {
                    a.chunks.shift(); a.offset = 0;
                    chunk = a.chunks[0];
                    if (!chunk) break;
                }
            }
        }
    };
    return 1;
});

EM_JS(void, AudioClose, (), {
    var a = Module.korvantaAudio;
    if (a) { a.node.onaudioprocess = null; a.chunks = []; }
});

EM_JS(double, AudioWrite, (const uint8_t* data, int length), {
    var a = Module.korvantaAudio;
    a.chunks.push(HEAPU8.slice(data, data + length));
    a.queued += length;
    return a.queued;
});

EM_JS(double, AudioPlayed, (), {
    var a = Module.korvantaAudio;
    if (a.context.state !== "running") { a.chunks = []; a.offset = 0; a.played = a.queued; }
    return a.played;
});

EM_JS(void, AudioReset, (), {
    var a = Module.korvantaAudio;
    a.chunks = []; a.offset = 0; a.played = a.queued;
});

}  // namespace

bool WebWaveOutput::Open(const WaveFormat& format) {
    Close();
    eightBit_ = format.bitsPerSample != 16;
    open_ = AudioOpen(static_cast<int>(format.rate), format.channels, format.bitsPerSample) != 0;
    return open_;
}

void WebWaveOutput::Close() {
    if (!open_) return;
    AudioClose();
    open_ = false;
}

bool WebWaveOutput::Prepare(WaveBuffer& buffer) {
    if (!buffer.deviceData) buffer.deviceData = new BufferEnd;
    return true;
}

void WebWaveOutput::Unprepare(WaveBuffer& buffer) {
    delete static_cast<BufferEnd*>(buffer.deviceData);
    buffer.deviceData = nullptr;
}

bool WebWaveOutput::Write(WaveBuffer& buffer) {
    auto* end = static_cast<BufferEnd*>(buffer.deviceData);
    if (!open_ || !end) return false;
    // The page has no volume of its own: "MMVolume" scales a copy of the
    // samples (the mixer's 8-bit format; other formats play as they are).
    const uint8_t* data = buffer.data;
    if (eightBit_ && (volume_ & 0xFFFF) != 0xFFFF) {
        scaled_.assign(buffer.data, buffer.data + buffer.length);
        ApplyWaveVolume(scaled_.data(), buffer.length, volume_);
        data = scaled_.data();
    }
    end->end = AudioWrite(data, static_cast<int>(buffer.length));
    return true;
}

bool WebWaveOutput::IsDone(WaveBuffer& buffer) {
    if (buffer.done) return true;
    auto* end = static_cast<BufferEnd*>(buffer.deviceData);
    if (!open_ || !end || AudioPlayed() >= end->end) buffer.done = true;
    return buffer.done;
}

void WebWaveOutput::Reset() {
    if (open_) AudioReset();
}

}  // namespace korvanta
