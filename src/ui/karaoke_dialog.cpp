/*
 * Turns the settings' pack string ids into their texts, in order, with "" for an id the string
 * table lacks.
 */
#include "ui/karaoke_dialog.h"

#include "text/strings.h"

namespace korvanta {

std::vector<std::string> KaraokeDialog::PackNames() const {
    std::vector<std::string> names;
    for (uint32_t id : settings.packNames) {
        const char* name = GetString(id);
        names.emplace_back(name ? name : "");
    }
    return names;
}

}  // namespace korvanta
