/*
 * Emulates the J.Y. Company board by recomputing every window from its saved registers. Register
 * writes only store values. ApplyPrg, ApplyChr and ApplyNameTables then rebuild the PRG, CHR and
 * name-table windows. This lets AfterStateLoad restore a snapshot by calling the same three
 * functions. An outer bank from $D003 limits PRG to 64-page and CHR to 256-page slices of large
 * images. The interrupt counts lines through LineTimerBoard. IrqTimeReached fires it once and
 * leaves it off until $C003 or $C005 re-arm it.
 */
#include "mappers/mapper90.h"

#include "core/console.h"

namespace korvanta {

namespace {

// Larger images are cut into outer banks: 64 PRG pages and 256 CHR pages.
constexpr uint32_t kOuterPrgPages = 64;
// CHR is split into outer banks only when the image has more than 512 one-KB pages; smaller images
// use every page in each mode.
constexpr uint32_t kOuterChrPages = 256;
constexpr uint32_t kOuterChrThreshold = 512;

}  // namespace

Mapper90Board::Mapper90Board(Console& console, const MapperConfig& config) : LineTimerBoard(console, config) {
    chrWritable = 0;
    batteryBacked = config.battery;
    sramEnabled = 1;
    hasExpansionSound = 0;
    SetStateTable({
        BlockField(prgRegs.data(), static_cast<uint32_t>(sizeof prgRegs)),
        BlockField(chrLow.data(), static_cast<uint32_t>(sizeof chrLow)),
        BlockField(chrHigh.data(), static_cast<uint32_t>(sizeof chrHigh)),
        BlockField(irqRegs.data(), static_cast<uint32_t>(sizeof irqRegs)),
        Field(kFieldByte, control),
        Field(kFieldByte, mirroring),
        Field(kFieldByte, regD002),
        Field(kFieldByte, outerBank),
        BlockField(ntLow.data(), static_cast<uint32_t>(sizeof ntLow)),
        BlockField(ntHigh.data(), static_cast<uint32_t>(sizeof ntHigh)),
        Field(kFieldByte, mulA),
        Field(kFieldByte, mulB),
    });
    // Gives every saved field its default before the PRG registers are set below.
    ResetStateTable();
    // The PRG registers start on the last 32 KB; the name tables keep the
    // loader's mirroring until the game writes $D000 or $D001.
    for (uint32_t i = 0; i < 4; ++i) prgRegs[i] = static_cast<uint8_t>(PrgCount() - 4 + i);
    ApplyPrg();
    ApplyChr();
}

void Mapper90Board::Write(uint16_t address, uint8_t value) {
    // The AND with $F007 makes each register answer on every address that shares those bits, so
    // $8804 acts as $8000.
    uint16_t a = address & 0xF007;
    switch (a) {
        case 0x5000: mulA = value; break;
        case 0x5001: mulB = value; break;
        case 0x8000: case 0x8001: case 0x8002: case 0x8003:
            prgRegs[a & 3] = value;
            ApplyPrg();
            break;
        case 0x9000: case 0x9001: case 0x9002: case 0x9003:
        case 0x9004: case 0x9005: case 0x9006: case 0x9007:
            // The picture is brought up to date before a CHR register changes, so lines already
            // due are drawn with the old patterns.
            console_.ppu.RenderCatchUp(true);
            chrLow[a & 7] = value;
            ApplyChr();
            break;
        case 0xA000: case 0xA001: case 0xA002: case 0xA003:
        case 0xA004: case 0xA005: case 0xA006: case 0xA007:
            console_.ppu.RenderCatchUp(true);
            chrHigh[a & 7] = value;
            ApplyChr();
            break;
        case 0xB000: case 0xB001: case 0xB002: case 0xB003: {
            console_.ppu.RenderCatchUp(true);
            ntLow[a & 3] = value;
            // Pages 0-3 in order is the games' way of handing the name
            // tables back to the console's RAM.
            bool identity = true;
            for (uint32_t j = 0; j < 4; ++j) identity = identity && ntHigh[j] == 0 && ntLow[j] == j;
            // Clearing bit 5 makes ApplyNameTables fall back to ApplyMirroring. The check runs
            // only on $B000-$B003 writes, so the identity must be completed with one of them.
            if (identity) control &= static_cast<uint8_t>(~0x20);
            ApplyNameTables();
            break;
        }
        case 0xB004: case 0xB005: case 0xB006: case 0xB007:
            console_.ppu.RenderCatchUp(true);
            ntHigh[a & 3] = value;
            ApplyNameTables();
            break;
        // These interrupt registers are only stored.
        case 0xC000: case 0xC001: case 0xC004: case 0xC006: case 0xC007: irqRegs[a & 7] = value; break;
        case 0xC002:
            irqRegs[2] = value;
            CancelIrq();
            break;
        case 0xC003:
            irqRegs[3] = value;
            // A zero line count raises the interrupt at once. Otherwise the stored count is
            // re-armed through the $C005 path, which also drops the line first.
            if (irqRegs[5] == 0)
                machine_.irqPending = 1;
            else
                Write(0xC005, irqRegs[5]);
            break;
        case 0xC005:
            irqRegs[5] = value;
            machine_.irqPending = 0;
            if (value == 0)
                machine_.boardIrqTime = 0;
            else
                ArmIrq(value);
            break;
        // The control registers switch windows without bringing the picture
        // up to date first.
        case 0xD000:
            control = value;
            ApplyPrg();
            ApplyChr();
            ApplyNameTables();
            break;
        case 0xD001:
            mirroring = value;
            // While name tables come from CHR ROM, the new mirroring is only stored; it takes
            // effect when bit 5 is cleared.
            if (!RomNameTables()) ApplyMirroring();
            break;
        case 0xD002: regD002 = value; break;
        case 0xD003:
            // Bits 1-2 select the PRG outer bank; bit 0 and bits 3-4 select the CHR outer bank.
            // Example: $19 gives PRG outer 0 and CHR outer 1 | 6 = 7.
            outerBank = value;
            ApplyPrg();
            ApplyChr();
            break;
        default: break;
    }
}

uint8_t Mapper90Board::Read(uint16_t address) {
    // Only the low byte of the product is returned: 20 x 13 = 260 reads as 4.
    if ((address & 0xF007) == 0x5000) return static_cast<uint8_t>(mulA * mulB);
    // lowPrgPage is set only in PRG mode 2 with bit 7 set; otherwise this range reads 0 here.
    if (address >= 0x6000 && address < 0x8000 && lowPrgPage) return lowPrgPage[address & 0x1FFF];
    return 0;
}

void Mapper90Board::IrqTimeReached() {
    // Clearing the line count makes a later $C003 write raise the interrupt immediately unless
    // $C005 sets a new count.
    machine_.boardIrqTime = 0;
    irqRegs[5] = 0;
}

void Mapper90Board::AfterStateLoad() {
    ApplyPrg();
    ApplyChr();
    ApplyNameTables();
}

void Mapper90Board::ApplyPrg() {
    const uint32_t n8 = PrgCount();
    if (n8 == 0) return;
    uint32_t m = n8;
    uint32_t base = 0;
    if (n8 > kOuterPrgPages) {
        m = kOuterPrgPages;
        // Example: a 256-page image with outerBank 4 gives (4 >> 1) & 3 = 2, so base is page 128.
        base = kOuterPrgPages * ((outerBank >> 1) & 3u);
    }
    // Pages counted from the end of the outer bank; an image smaller than
    // 32 KB repeats. SetPrg8k also wraps an outer bank beyond the image.
    auto fromEnd = [&](uint32_t k) { return base + (4 * m - k) % m; };
    auto inner = [&](uint32_t page) { return base + page % m; };
    // Control bits 0-1 select the PRG mode. Mode 0 fixes the last 32 KB, mode 1 switches 16 KB at
    // $8000 and mode 2 switches four 8 KB windows.
    switch (control & 3) {
        case 0:
            for (int i = 0; i < 4; ++i) SetPrg8k(i, fromEnd(4u - static_cast<uint32_t>(i)));
            break;
        case 1:
            // Example: prgRegs[1] = 3 puts pages 6 and 7 at $8000 and $A000.
            SetPrg8k(0, inner(2u * prgRegs[1]));
            SetPrg8k(1, inner(2u * prgRegs[1] + 1));
            SetPrg8k(2, fromEnd(2));
            SetPrg8k(3, fromEnd(1));
            break;
        case 2:
            for (int i = 0; i < 3; ++i) SetPrg8k(i, inner(prgRegs[i]));
            // Bit 2 lets prgRegs[3] select $E000 as well; without it $E000 holds the slice's last
            // page.
            if (control & 0x04) {
                SetPrg8k(3, inner(prgRegs[3]));
            } else {
                SetPrg8k(3, fromEnd(1));
                if (control & 0x80) {
                    // ROM at $6000-$7FFF is read through the board, so the
                    // cartridge RAM keeps its contents underneath.
                    lowPrgPage = machine_.prgPages[inner(prgRegs[3]) % n8];
                    sramEnabled = 0;
                    return;
                }
            }
            break;
        default:
            // The one board message with no entry in the string tables: the
            // text is shown as it stands, in every language.
            if (!reverseModeReported) console_.host.ShowMessage("??? 8kBank Reverse", MessageKind::Information);
            reverseModeReported = true;
            return;
    }
    // Each mode except the ROM-at-$6000 case gives $6000-$7FFF back to the cartridge RAM.
    lowPrgPage = nullptr;
    sramEnabled = 1;
}

void Mapper90Board::ApplyChr() {
    const uint32_t n1 = ChrCount();
    if (n1 == 0) return;
    uint32_t m = n1;
    uint32_t base = 0;
    if (n1 > kOuterChrThreshold) {
        m = kOuterChrPages;
        base = kOuterChrPages * ((outerBank & 1u) | ((outerBank >> 2) & 6u));
    }
    auto page = [&](uint32_t p) { return base + p % m; };
    // Control bits 3-4 select the CHR unit. StoreChr1k skips the catch-up because register writes
    // have already done it, while $D000 and $D003 skip it on purpose.
    switch (control & 0x18) {
        case 0x00:
            // 8 KB mode: chrLow[0] = 3 selects pages 24-31 of the slice.
            for (uint32_t i = 0; i < 8; ++i) StoreChr1k(static_cast<int>(i), page(8u * chrLow[0] + i));
            break;
        case 0x08:
            for (uint32_t i = 0; i < 4; ++i) {
                StoreChr1k(static_cast<int>(i), page(4u * chrLow[0] + i));
                StoreChr1k(static_cast<int>(4 + i), page(4u * chrLow[4] + i));
            }
            break;
        case 0x10:
            for (uint32_t k = 0; k < 4; ++k) {
                // 2 KB mode reads only the even registers 0, 2, 4 and 6.
                StoreChr1k(static_cast<int>(2 * k), page(2u * chrLow[2 * k]));
                StoreChr1k(static_cast<int>(2 * k + 1), page(2u * chrLow[2 * k] + 1));
            }
            break;
        default:
            // 1 KB mode builds 16-bit page numbers: chrHigh 1 and chrLow 5 give page 261, reduced
            // modulo the slice.
            for (uint32_t i = 0; i < 8; ++i) StoreChr1k(static_cast<int>(i), page(256u * chrHigh[i] + chrLow[i]));
            break;
    }
}

void Mapper90Board::ApplyNameTables() {
    const uint32_t n1 = ChrCount();
    // Without ROM name tables, or with no CHR pages, the name tables follow the $D001 mirroring.
    if (!RomNameTables() || n1 == 0) {
        ApplyMirroring();
        return;
    }
    Ppu& ppu = console_.ppu;
    for (uint32_t j = 0; j < 4; ++j) {
        // The name-table registers ignore the outer CHR bank.
        uint8_t* page = machine_.chrPages[(256u * ntHigh[j] + ntLow[j]) % n1];
        ppu.nameTable[j] = page;
        ppu.attributeCacheWindow[j] = nameTableAttr[j].data();
        // The attribute cache uses the board's own buffer, rebuilt from the page's current
        // contents each time the tables are applied.
        Ppu::RebuildAttributeCache(page, nameTableAttr[j].data());
    }
}

void Mapper90Board::ApplyMirroring() {
    // $D001 values 2 and 3 both select mode 0.
    static constexpr int kModes[4] = {1, 2, 0, 0};
    console_.ppu.SetMirroring(kModes[mirroring & 3]);
}

void Mapper90Board::ArmIrq(int lines) { ScheduleIrq(LineStartAhead(machine_.cycles, lines)); }

}  // namespace korvanta
