// The Create-NES dialog (139): the dump paths, the output path, the mapper
// number and the header flags; the size, sum and CRC-32 of both dumps
// (refreshed by the update button and after files are dropped, not when
// the dialog opens). Create keeps the dialog open after a refused check.
#pragma once
#include <string>
#include <vector>

#include "media/create_nes.h"

namespace korvanta {

class Console;
struct LoadOptions;

enum CreateNesControl : int {
    kCreateVertical = 1229,
    kCreateBattery = 1230,
    kCreateTrainer = 1231,
    kCreateFourScreen = 1232,
    kCreateMapper = 1233,
    kCreatePrg = 1253,
    kCreateChr = 1254,
    kCreateOutput = 1255,
    kCreatePrgKb = 1221,
    kCreateChrKb = 1223,
    kCreatePrgSum = 1224,
    kCreateChrSum = 1225,
    kCreatePrgCrc = 1375,
    kCreateChrCrc = 1376,
    kCreateButton = 1,
    kCreateClose = 2,
    kCreateUpdate = 3,
};

class CreateNesDialog {
public:
    void Refresh();
    void DropFiles(const std::vector<std::string>& files);
    // Create: true when the dialog closes (the image was written, opened
    // or not); false after a message, with every value kept. `open` is the
    // program's way of opening a game (see CreateNes).
    bool Create(Console& console, const LoadOptions& options, const GameOpener& open = nullptr);

    // The figures as the read-only fields show them.
    static std::string KbText(const FileChecksum& c) { return std::to_string(c.kilobytes); }
    static std::string HexText(uint32_t value);

    CreateNesValues values;
    FileChecksum prg, chr;
};

}  // namespace korvanta
