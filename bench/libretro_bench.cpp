// The libretro core's frame and its states, on the MMC3 test program: one
// frame as retro_run runs it (the frame, the picture converted to
// 0x00RRGGBB, the samples to 16-bit stereo), and a state saved and loaded
// again, which run-ahead does once or twice per frame.
//   callgrind per frame: valgrind --tool=callgrind
//     --toggle-collect='korvanta::RetroSession::RunFrame()' build/korvanta_bench
//     --benchmark_filter=RetroRunFrame  (300 iterations)
#include <benchmark/benchmark.h>

#include "platform/libretro/retro_session.h"
#include "../tests/test_support.h"

namespace korvanta {
namespace {

struct RunningSession {
    RetroSession session{"", nullptr};
    RunningSession() {
        session.Load(test::SharedRom("programs/hello_mmc3.nes"));
        for (int i = 0; i < 120; ++i) session.RunFrame();
    }
};

void BM_RetroRunFrame(benchmark::State& state) {
    RunningSession s;
    for (auto _ : state) s.session.RunFrame();
}
BENCHMARK(BM_RetroRunFrame)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_RetroStateSaveLoad(benchmark::State& state) {
    RunningSession s;
    std::vector<uint8_t> data(s.session.StateSize());
    for (auto _ : state) {
        s.session.SaveState(data.data(), data.size());
        benchmark::DoNotOptimize(s.session.LoadState(data.data(), data.size()));
    }
}
BENCHMARK(BM_RetroStateSaveLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvanta
