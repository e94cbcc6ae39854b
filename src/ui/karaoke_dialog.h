// The karaoke dialog (146): the expansion pack (entry 0 none) and who
// sings, the computer or the player into the microphone.
#pragma once
#include <string>
#include <vector>

#include "mappers/board_links.h"

namespace korvanta {

enum KaraokeControl : int { kKaraokePack = 1302, kKaraokeComputer = 1303, kKaraokePlayer = 1304 };

struct KaraokeDialog {
    explicit KaraokeDialog(const KaraokeSettings& current) : settings(current) {}
    std::vector<std::string> PackNames() const;
    KaraokeSettings settings;
};

}  // namespace korvanta
