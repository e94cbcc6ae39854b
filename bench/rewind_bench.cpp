// The rewind's snapshots: what taking one after a frame costs, against the
// frame itself, and what sixty seconds of them hold, on our game and every
// shared program. Counters: "ringMB" after 3,600 frames.
#include <benchmark/benchmark.h>

#include "core/frame_driver.h"
#include "media/loader.h"
#include "movie/rewind.h"
#include "platform/headless/headless_host.h"
#include "../tests/test_support.h"

namespace korvanta {
namespace {

const char* const kPrograms[] = {"game.nes", "programs/hello_mmc3.nes", "programs/mappers.nes",
                                 "programs/AccuracyCoin.nes", "programs/full_palette.nes"};

struct Running {
    HeadlessHost host;
    Console console{host};
    SpeedSettings speed;
    FrameDriver driver{console, nullptr, nullptr, speed};
    explicit Running(int program) {
        std::string name = kPrograms[program];
        std::string path = program == 0 ? test::BuildRom(name) : test::SharedRom(name);
        OpenGame(console, path, LoadOptions{});
        console.machine.RunState = 1;
        speed.fullSpeed = 0;
    }
};

void BM_RewindCapture(benchmark::State& state) {
    Running run(static_cast<int>(state.range(0)));
    RewindRing ring(60 * RewindRing::kFramesPerSecond);
    for (int i = 0; i < 3600; ++i) {
        run.driver.RunOneFrame();
        ring.Capture(run.console, nullptr);
    }
    state.counters["ringMB"] = static_cast<double>(ring.Bytes()) / (1 << 20);
    for (auto _ : state) {
        run.driver.RunOneFrame();
        ring.Capture(run.console, nullptr);
    }
}
BENCHMARK(BM_RewindCapture)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_RewindFrameAlone(benchmark::State& state) {
    Running run(static_cast<int>(state.range(0)));
    for (int i = 0; i < 3600; ++i) run.driver.RunOneFrame();
    for (auto _ : state) run.driver.RunOneFrame();
}
BENCHMARK(BM_RewindFrameAlone)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// One step back as the desktop programs take it each tick: three frames
// back, the snapshot before restored, its frame run again for the picture,
// the snapshot restored exactly. It must take well under a frame's time.
void BM_RewindStepBack(benchmark::State& state) {
    Running run(static_cast<int>(state.range(0)));
    RewindRing ring(60 * RewindRing::kFramesPerSecond);
    auto fill = [&] {
        for (int i = 0; i < 600; ++i) {
            run.driver.RunOneFrame();
            ring.Capture(run.console, nullptr);
        }
    };
    fill();
    for (auto _ : state) {
        if (ring.FramesKept() < 4) {
            state.PauseTiming();
            fill();
            state.ResumeTiming();
        }
        ring.GoBack(3);
        ring.LoadBeforeNewest(run.console, LoadOptions{});
        run.driver.RunPictureFrame();
        ring.LoadNewest(run.console, LoadOptions{});
    }
}
BENCHMARK(BM_RewindStepBack)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvanta
