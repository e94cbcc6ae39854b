/*
 * Implements the queued wave output's hooks on the page's WebAudio through JavaScript embedded
 * with EM_JS, all sharing one object kept on Module.korvantaAudio. OpenQueue builds the audio
 * context and a script processor node once, then on every open resets the queue and installs a
 * callback that turns queued 8- or 16-bit PCM frames into float stereo. Enqueue copies bytes from
 * the wasm heap into that queue. Waiting reports the bytes not yet played, and Drop and CloseQueue
 * empty the queue or detach the callback.
 */
#include "platform/web/web_wave.h"

#include <emscripten.h>

namespace korvanta {
namespace {

// The page's side: a queue of byte chunks and the count of bytes in it not
// yet played. The callback steps through the samples at the format's rate
// whatever rate the context runs at.
EM_JS(int, AudioOpen, (int rate, int channels, int bits), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var a = Module.korvantaAudio;
    if (!a) {
        // The context, node and gesture listeners are made only on the first open; later opens
        // reuse them and only reset the format and queue below.
        a = Module.korvantaAudio = {};
        // Asks for the format's own rate first; if the browser refuses, the context's default rate
        // is used and the callback's step makes up the difference.
        try { a.context = new Context({sampleRate: rate}); } catch (e) {
            try { a.context = new Context(); } catch (e2) { return 0; }
        }
        // Browsers start sound only after a gesture on the page.
        var resume = function() { if (a.context.state !== "running") a.context.resume(); };
        ["pointerdown", "keydown", "touchend"].forEach(function(name) {
            document.addEventListener(name, resume, true);
        });
        // Buffers of 1024 frames, no inputs and two outputs; a mono format is written to both
        // channels.
        a.node = a.context.createScriptProcessor(1024, 0, 2);
        a.node.connect(a.context.destination);
    }
    a.rate = rate; a.channels = channels; a.bytes = bits == 16 ? 2 : 1;
    a.chunks = []; a.offset = 0; a.phase = 0; a.waiting = 0; a.played = 0;
    a.node.onaudioprocess = function(event) {
        var left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
        // Source frames per output sample: a 22050 Hz format in a 44100 Hz context gives 0.5, so
        // each source frame is output twice.
        var step = a.rate / a.context.sampleRate, frame = a.bytes * a.channels;
        for (var i = 0; i < left.length; ++i) {
            var chunk = a.chunks[0];
            if (!chunk) { left[i] = right[i] = 0; continue; }
            var l, r;
            if (a.bytes == 2) {
                // Little-endian 16-bit; shifting left then arithmetic right by 16 sign-extends, so
                // bytes 0x00, 0x80 give -32768 and so -1.0.
                l = ((chunk[a.offset] | (chunk[a.offset + 1] << 8)) << 16 >> 16) / 32768;
                r = a.channels > 1 ? ((chunk[a.offset + 2] | (chunk[a.offset + 3] << 8)) << 16 >> 16) / 32768 : l;
            } else {
                // 8-bit samples are unsigned, with 128 as silence.
                l = (chunk[a.offset] - 128) / 128;
                r = a.channels > 1 ? (chunk[a.offset + 1] - 128) / 128 : l;
            }
            left[i] = l; right[i] = r;
            // Each whole unit of phase moves one frame on, counting its bytes off waiting and onto
            // played; an emptied chunk is shifted out and the next begins at offset 0.
            for (a.phase += step; a.phase >= 1; a.phase -= 1) {
                a.offset += frame; a.waiting -= frame; a.played += frame;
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

// The context and node stay alive so the next open can reuse them.
EM_JS(void, AudioClose, (), {
    var a = Module.korvantaAudio;
    if (a) { a.node.onaudioprocess = null; a.chunks = []; }
});

// slice copies the bytes out of the heap, so the caller may reuse its buffer once this returns.
EM_JS(void, AudioWrite, (const uint8_t* data, int length), {
    var a = Module.korvantaAudio;
    a.chunks.push(HEAPU8.slice(data, data + length));
    a.waiting += length;
});

// What is queued and not played; nothing while the page may not play sound.
EM_JS(double, AudioWaiting, (), {
    var a = Module.korvantaAudio;
    if (a.context.state !== "running") { a.chunks = []; a.offset = 0; a.waiting = 0; }
    return Math.max(a.waiting, 0);
});

EM_JS(void, AudioDrop, (), {
    var a = Module.korvantaAudio;
    a.chunks = []; a.offset = 0; a.waiting = 0;
});

}  // namespace

// A nonzero result from the page means the queue is open.
bool WebWaveOutput::OpenQueue(const WaveFormat& format) {
    return AudioOpen(static_cast<int>(format.rate), format.channels, format.bitsPerSample) != 0;
}

void WebWaveOutput::CloseQueue() { AudioClose(); }

// AudioWrite reports nothing, so every write counts as accepted.
bool WebWaveOutput::Enqueue(const uint8_t* data, uint32_t length) {
    AudioWrite(data, static_cast<int>(length));
    return true;
}

// The page side never returns a negative count, so the cast keeps the value as it is.
uint64_t WebWaveOutput::Waiting() { return static_cast<uint64_t>(AudioWaiting()); }

void WebWaveOutput::Drop() { AudioDrop(); }

}  // namespace korvanta
