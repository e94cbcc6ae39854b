// Feeds arbitrary bytes to the settings-file reader as the program's whole
// start and exit use it: every group read, every group written back, then
// the text read again, which must give the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    ProfileFile profile;
    profile.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    ProgramSettings settings;
    settings.ReadAtStartup(profile);
    WriteFields(profile, settings.keys.Fields());
    WriteFields(profile, settings.speed.Fields());
    WriteFields(profile, settings.displayMode.Fields());
    profile.SetString("New Section", "key", "value");
    ProfileFile again;
    again.SetText(profile.Text());
    ProgramSettings reread;
    reread.ReadAtStartup(again);
    if (reread.keys.keys != settings.keys.keys || reread.speed.execSpeed != settings.speed.execSpeed ||
        again.Find("new section", "KEY") != std::optional<std::string>("value"))
        std::abort();
    return 0;
}
