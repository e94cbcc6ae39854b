/*
 * Feeds the runner's --debug commands from a line stream into the debug console, and writes the
 * console's output with every CR removed.
 */
#include "platform/headless/debug_session.h"

#include <algorithm>
#include <string>

#include "core/console.h"
#include "debug/debug_console.h"

namespace korvanta {

void WriteConsoleText(std::FILE* out, std::string_view text) {
    while (!text.empty()) {
        size_t cr = text.find('\r');
        // When no CR is left, cr is npos, which is larger than any size, so min writes the rest of
        // the text.
        std::fwrite(text.data(), 1, std::min(cr, text.size()), out);
        if (cr == std::string_view::npos) break;
        text.remove_prefix(cr + 1);
    }
}

void RunDebugSession(Console& console, DebugConsole& debug, std::istream& in, const std::function<void()>& runFrame) {
    debug.Open();
    std::string line;
    // The loop ends at the end of the input or as soon as the console closes itself.
    while (debug.IsOpen() && std::getline(in, line)) {
        // Scripts written on Windows end their lines with CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (console.machine.RunState == 1) runFrame();
        debug.Enter(line);
    }
}

}  // namespace korvanta
