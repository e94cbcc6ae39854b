/*
 * Connects the Create-NES dialog's values to the create_nes helpers. Refresh recomputes both
 * checksums from the stored paths, dropped files update the values and then refresh, and Create
 * reports whether the dialog may close.
 */
#include "ui/create_nes_dialog.h"

#include <cstdio>

namespace korvanta {

void CreateNesDialog::Refresh() {
    prg = ChecksumFile(values.prgPath);
    chr = ChecksumFile(values.chrPath);
}

void CreateNesDialog::DropFiles(const std::vector<std::string>& files) {
    ApplyDroppedFiles(values, files);
    Refresh();
}

bool CreateNesDialog::Create(Console& console, const LoadOptions& options, const GameOpener& open) {
    return CreateNes(console, values, options, open) != CreateNesResult::Refused;
}

std::string CreateNesDialog::HexText(uint32_t value) {
    char text[16];
    // Produces eight upper-case hex digits with leading zeros, so 0x1A2B becomes "00001A2B".
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

}  // namespace korvanta
