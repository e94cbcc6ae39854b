// The speed dialog (111): frame skip, speed, the batch of frames per tick
// (the "Windows occupation"), automatic skip, full speed and the timing
// statistics, and the rewind (on or off, seconds kept). OK restarts the
// timer with the new values.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/frame_driver.h"
#include "movie/rewind.h"
#include "settings/settings.h"

namespace korvanta {

enum SpeedControl : int {
    kSpeedDrawFrame = 1120,
    kSpeedExecSpeed = 1121,
    kSpeedOccupation = 1122,
    kSpeedAutoFrame = 1123,
    kSpeedFullSpeed = 1124,
    kSpeedBenchmark = 1125,
    kSpeedStatistics = 1126,  // 1126-1132: the statistics' labels, in order
    kSpeedStatisticValues = 1133,  // 1133-1139: their values, where a view shows them apart
    kSpeedRewind = 1140,
    kSpeedRewindSeconds = 1141,
};
inline constexpr int kSpeedStatisticsCount = 7;

class SpeedDialog {
public:
    explicit SpeedDialog(const SpeedSettings& settings, const RewindSettings& rewindSettings = {})
        : draft(settings), rewindDraft(rewindSettings) {}

    // Speed and occupation follow full speed, so they are only edited
    // without it.
    bool SpeedEditable() const { return !draft.fullSpeed; }
    static constexpr int kMinValue = 1;

    // The statistics as (label control, value): per-frame times, the ratio
    // to the real console and the mean frame skip. Empty when "Benchmark"
    // is off or no frame ran yet.
    std::vector<std::pair<int, std::string>> Statistics(const FrameStatistics& stats) const;

    // OK: the timer stops, the values (each kept in its range; full speed
    // forces speed 999 and 12 frames per tick) become the settings, and the
    // timer starts again from them.
    void Ok(FrameDriver& driver, SpeedSettings& settings) const;
    // OK for the rewind: its settings (seconds 1-600) and the ring's bound;
    // turned off, the ring lets its snapshots go.
    void ApplyRewind(RewindSettings& settings, RewindRing& ring) const;

    SpeedSettings draft;
    RewindSettings rewindDraft;
};

}  // namespace korvanta
