// Feeds arbitrary bytes to the runner's input-script reader: it must accept
// or refuse with a line number, and what it accepts must answer for any
// frame.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/headless/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    InputScript script;
    std::string error;
    if (!ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), script, error)) {
        if (error.rfind("input script line ", 0) != 0) __builtin_trap();
        return 0;
    }
    for (const InputScriptLine& line : script.lines) {
        script.Buttons(line.first, 0);
        script.Buttons(line.last, 1);
    }
    return 0;
}
