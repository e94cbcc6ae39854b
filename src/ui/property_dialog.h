// The property dialog (150): the two per-game options that travel with
// snapshots. OK stores both; Cancel stores nothing.
#pragma once
#include "core/machine.h"

namespace korvanta {

enum PropertyControl : int {
    kPropertyGroup = 1257,
    kPropertyPerDot = 1258,
    kPropertyUndocumented = 1259,
};

struct PropertyDialog {
    explicit PropertyDialog(const Machine& machine)
        : perDotBankSwitching(machine.perDotBankSwitching != 0),
          allowUndocumentedOpcodes(machine.allowUndocumentedOpcodes != 0) {}

    void Ok(Machine& machine) const {
        machine.perDotBankSwitching = perDotBankSwitching;
        machine.allowUndocumentedOpcodes = allowUndocumentedOpcodes;
    }

    bool perDotBankSwitching;
    bool allowUndocumentedOpcodes;
};

}  // namespace korvanta
