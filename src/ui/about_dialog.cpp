/*
 * Builds the About dialog's credit lines from consecutive string ids and scrolls them. The
 * constructor collects texts from 60001 up to just below the program-name id, skipping ids with no
 * text. Tick then moves the whole block up one pixel per call.
 */
#include "ui/about_dialog.h"

#include "text/strings.h"

namespace korvanta {
namespace {

constexpr uint32_t kFirstCredit = 60001;
constexpr uint32_t kPluginMarker = 60040;

}  // namespace

AboutDialog::AboutDialog(const std::vector<std::string>& pluginAuthorLines) {
    for (uint32_t id = kFirstCredit; id < kStrProgramNameVersion; ++id) {
        const char* text = GetString(id);
        if (!text) continue;
        if (text[0] != '$') {
            lines_.emplace_back(text);
            continue;
        }
        // A '$' text at any id other than 60040 stops collecting; at 60040 the plug-in author
        // lines are spliced in.
        if (id != kPluginMarker) break;
        lines_.insert(lines_.end(), pluginAuthorLines.begin(), pluginAuthorLines.end());
    }
}

void AboutDialog::Tick(int height) {
    if (!started_) {
        offset_ = height;
        started_ = true;
    }
    // With 10 lines, the scroll restarts once offset_ + 170 < -17, that is once the offset is
    // below -187.
    if (offset_ + kLineHeight * static_cast<int>(lines_.size()) < -kLineHeight) offset_ = height;
    --offset_;
}

std::string AboutDialog::Name() {
    const char* name = GetString(kStrProgramNameVersion);
    return name ? name : "";
}

}  // namespace korvanta
