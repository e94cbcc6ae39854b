// The VS Unisystem dialog (156): the cabinet's palette from the eight
// names of strings 23000-23007, and eight DIP boxes labelled 1 to 8. OK
// hands back the choice; Cancel changes nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

namespace korvanta {

enum VsControl : int { kVsPalette = 1356, kVsBox1 = 1357, kVsSampleOn = 1365, kVsSampleOff = 1366 };

struct VsDialog {
    explicit VsDialog(const Host::VsDialogChoice& current) : choice(current) {}

    static std::vector<std::string> PaletteNames();
    bool Box(int box) const { return choice.boxes >> box & 1; }
    void SetBox(int box, bool on) {
        choice.boxes = static_cast<uint8_t>(on ? choice.boxes | 1u << box : choice.boxes & ~(1u << box));
    }

    Host::VsDialogChoice choice;
};

}  // namespace korvanta
