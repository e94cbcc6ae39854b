// The Oekakids tablet's dialog (148): faithful (mode 0) or easy (mode 1).
#pragma once

namespace korvanta {

enum TabletControl : int { kTabletNote = 1303, kTabletFaithful = 1304, kTabletEasy = 1305 };

}  // namespace korvanta
