/*
 * Reads the VS palette names from consecutive string-table entries, giving an empty name where a
 * string is missing.
 */
#include "ui/vs_dialog.h"

#include "input/vs_settings.h"
#include "text/strings.h"

namespace korvanta {

std::vector<std::string> VsDialog::PaletteNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kVsPaletteCount; ++i) {
        const char* name = GetString(kStrVsPaletteNames + i);
        names.emplace_back(name ? name : "");
    }
    return names;
}

}  // namespace korvanta
