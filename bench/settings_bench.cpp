// Start and exit with a settings file of five million short lines: reading
// the file, every group read at start-up, every group written at exit and
// the file saved. Each lookup goes through the index, so the whole costs
// about as much as reading the file once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "settings/settings.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;

struct LargeSettingsFile {
    fs::path path = fs::temp_directory_path() / "korvanta-settings-bench" / "korvanta.ini";

    explicit LargeSettingsFile(int lines) {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < lines; ++i) {
            if (i % 500000 == 0) out << "[Section" << i / 500000 << "]\r\n";
            out << "k" << i << "=" << i % 100 << "\r\n";
        }
        out << "[Speed]\r\nFullSpeed=0\r\n";
    }
    ~LargeSettingsFile() {
        std::error_code error;
        fs::remove_all(path.parent_path(), error);
    }
};

void BM_SettingsStart(benchmark::State& state) {
    LargeSettingsFile file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ProfileFile profile(file.path);
        ProgramSettings settings;
        settings.ReadAtStartup(profile);
        benchmark::DoNotOptimize(settings.speed.fullSpeed);
    }
}
BENCHMARK(BM_SettingsStart)->Arg(5000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SettingsExit(benchmark::State& state) {
    LargeSettingsFile file(static_cast<int>(state.range(0)));
    ProfileFile profile(file.path);
    ProgramSettings settings;
    settings.ReadAtStartup(profile);
    for (auto _ : state) {
        settings.WriteAtTeardown(profile);
        benchmark::DoNotOptimize(settings.WriteAtExit(profile));
    }
}
BENCHMARK(BM_SettingsExit)->Arg(5000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace korvanta
