/*
 * Turns the speed dialog's draft values into the program's settings and its timing totals into
 * text lines. Statistics averages the frame driver's totals over the frames run. Ok copies the
 * draft into the settings between stopping and restarting the driver's timer. ApplyRewind does the
 * same for the rewind settings and the rewind ring's bound.
 */
#include "ui/speed_dialog.h"

#include <algorithm>
#include <cstdio>

namespace korvanta {
namespace {

std::string Format(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::vector<std::pair<int, std::string>> SpeedDialog::Statistics(const FrameStatistics& stats) const {
    std::vector<std::pair<int, std::string>> lines;
    if (!draft.benchmark || stats.framesRun == 0) return lines;
    double frames = static_cast<double>(stats.framesRun);
    const uint64_t totals[] = {stats.drawCalc, stats.draw, stats.cpuCalc, stats.sndCalc, stats.os};
    double sum = 0;
    for (size_t i = 0; i < std::size(totals); ++i) {
        double perFrame = static_cast<double>(totals[i]) / frames;
        sum += perFrame;
        // The five totals get labels 1126-1130 in the order drawCalc, draw, cpuCalc, sndCalc, os.
        // Their per-frame sum feeds the ratio line: 8.0 ms per frame in all gives 16.67 / 8.0 *
        // 100 = 208.3.
        lines.emplace_back(kSpeedStatistics + static_cast<int>(i), Format("%4.1lf", perFrame));
    }
    // All five under a millisecond per frame: faster than can be measured.
    lines.emplace_back(kSpeedStatistics + 5, sum > 0 ? Format("%5.1lf", 16.666666666666668 / sum * 100) : "-");
    // This is the mean skip per shown frame. It is left out when no frame was shown, so the list
    // can hold six lines instead of seven.
    if (stats.framesShown > 0)
        lines.emplace_back(kSpeedStatistics + 6,
                           Format("%4.1lf", static_cast<double>(stats.skipSum) / static_cast<double>(stats.framesShown)));
    return lines;
}

void SpeedDialog::Ok(FrameDriver& driver, SpeedSettings& settings) const {
    // The timer stays stopped while the settings are replaced, and it is restarted only once they
    // hold the final clamped values.
    driver.StopTimer();
    settings = draft;
    settings.drawFrame = std::clamp(settings.drawFrame, kMinValue, SpeedSettings::kMaxDrawFrame);
    settings.execSpeed = std::clamp(settings.execSpeed, kMinValue, SpeedSettings::kMaxExecSpeed);
    settings.occupation = std::clamp(settings.occupation, kMinValue, SpeedSettings::kMaxOccupation);
    // Full speed overrides the clamped speed and occupation with their maxima, whatever the draft
    // held.
    if (settings.fullSpeed) {
        settings.execSpeed = SpeedSettings::kMaxExecSpeed;
        settings.occupation = SpeedSettings::kMaxOccupation;
    }
    driver.StartTimer(true);
}

void SpeedDialog::ApplyRewind(RewindSettings& settings, RewindRing& ring) const {
    settings.enabled = rewindDraft.enabled;
    // The ring's bound is seconds times frames per second, so 10 seconds allows 10 *
    // kFramesPerSecond snapshots. When the rewind is turned off, the ring is cleared before the
    // bound is set.
    settings.seconds = std::clamp(rewindDraft.seconds, 1, RewindSettings::kMaxSeconds);
    if (!settings.enabled) ring.Clear();
    ring.SetLimits(static_cast<size_t>(settings.seconds) * RewindRing::kFramesPerSecond);
}

}  // namespace korvanta
