/*
 * Drives the MMC3 register file for mappers 4, 118 and 245. Write decodes each CPU write and hands
 * it to one helper per register, and each helper updates the saved fields and the PPU or PRG
 * windows together. A layout-bit change swaps the window pointers already in place, while
 * AfterStateLoad rebuilds every window from the masked registers alone. The helpers take flags so
 * boards built on this one can store PRG registers without switching PRG.
 */
#include "mappers/mmc3.h"

#include <utility>

#include "core/console.h"
#include "mappers/prg_checksum.h"

namespace korvanta {
namespace {

enum Mmc3Variant : uint32_t { kMapper4 = 0, kMapper118 = 1, kMapper245 = 2 };

// The one MMC3 game that switches banks in the middle of a line, known by
// its PRG sum.
constexpr uint32_t kPerDotGameSum = 20184174;

}  // namespace

Mmc3Board::Mmc3Board(Console& console, const MapperConfig& config, int variantNumber)
    : Mmc3Board(console, config, variantNumber, IrqLeadIn::Mmc3) {
    if (PrgByteSum(machine_) == kPerDotGameSum) machine_.perDotBankSwitching = 1;
}

Mmc3Board::Mmc3Board(Console& console, const MapperConfig& config, int variantNumber, IrqLeadIn leadIn)
    : ScanlineIrqBoard(console, config, leadIn),
      fourScreen(config.fourScreen),
      variant(static_cast<uint32_t>(variantNumber)) {
    batteryBacked = config.battery;
    // Both start at 1 so the cartridge RAM is mapped from power-on; RestoreSramEnable falls back
    // to sramAtPowerOn while ramControl is still 0.
    sramEnabled = sramAtPowerOn = 1;
    chrWritable = config.chrIsRam;
    std::vector<StateField> fields = Mmc3Fields();
    // Mapper 118 appends its name-table page bits after the common fields, so its snapshots carry
    // one byte more than mapper 4's.
    if (variant == kMapper118) fields.push_back(Field(kFieldByte, nameTablePages));
    SetStateTable(std::move(fields));
}

std::vector<StateField> Mmc3Board::Mmc3Fields() {
    return {
        Field(kFieldByte, bankSelect),
        BlockField(bankRegs.data(), static_cast<uint32_t>(sizeof bankRegs)),
        Field(kFieldByte, mirroring),
        Field(kFieldByte, ramControl),
        Field(kFieldByte, irqLatch),
        Field(kFieldByte, irqReload),
        Field(kFieldByte, irqEnabled),
        Field(kFieldDword, irqTarget),
    };
}

void Mmc3Board::Write(uint16_t address, uint8_t value) {
    // Bits 13-15 pick the range and bit 0 the register, so $9FFE reaches $8000 and $BFFF reaches
    // $A001.
    switch (address & 0xE001) {
        case 0x8000: SelectBank(value, true); break;
        case 0x8001: WriteBankData(value, true); break;
        case 0xA000:
            if (variant != kMapper118) WriteMirroring(value);
            break;
        case 0xA001:
            if (WriteRamControl(value)) sramEnabled = value >> 7;
            break;
        case 0xC000: IrqLatchAndReload(value); break;
        case 0xC001: IrqSetReload(value); break;
        case 0xE000: IrqDisable(); break;
        case 0xE001: IrqEnable(); break;
        default: break;
    }
}

void Mmc3Board::SelectBank(uint8_t value, bool swapsPrg) {
    uint8_t changed = value ^ bankSelect;
    // Swapping the 4 KB halves gives the same windows StoreChrRegisters would build for the new
    // layout, since R0-R1 and R2-R5 trade halves as whole groups; catch-up first keeps lines
    // already due on the old banks.
    if ((changed & 0x80) && variant != kMapper245) {
        console_.ppu.RenderCatchUp(true);
        Ppu& ppu = console_.ppu;
        for (int w = 0; w < 4; ++w) {
            std::swap(ppu.chrWindow[w], ppu.chrWindow[w + 4]);
            std::swap(ppu.decodedChrWindow[w], ppu.decodedChrWindow[w + 4]);
        }
        ppu.spriteZeroProbeStale = true;
        if (variant == kMapper118) ApplyNameTablePages(value);
    }
    // One of $8000 and $C000 holds R6 and the other the second-last page, so trading the two
    // windows is the whole PRG layout change.
    if ((changed & 0x40) && swapsPrg) std::swap(machine_.prgWindow[0], machine_.prgWindow[2]);
    bankSelect = value;
}

void Mmc3Board::WriteBankData(uint8_t value, bool switchesPrg) {
    uint32_t r = bankSelect & 7u;
    if (r < 6) {
        if (variant == kMapper245) return;
        console_.ppu.RenderCatchUp(true);
        uint32_t v = value & ChrMask();
        if (r < 2) v &= 0xFE;
        bankRegs[r] = v;
        StoreChrRegister(r);
        if (variant == kMapper118) {
            // Bit 7 of the raw value, before the mask drops it, lands in bit r: writing 0x85 to R3
            // sets bit 3.
            nameTablePages = static_cast<uint8_t>((nameTablePages & ~(1u << r)) | (value >> 7) << r);
            ApplyNameTablePages(bankSelect);
        }
        return;
    }
    bankRegs[r] = value & PrgMask();
    if (!switchesPrg) return;
    // R6 follows the PRG layout bit: window 0 when it is clear, window 2 when set.
    if (r == 6)
        SetPrg8k(bankSelect & 0x40 ? 2 : 0, bankRegs[6]);
    else
        SetPrg8k(1, bankRegs[7]);
}

void Mmc3Board::StoreChrRegister(uint32_t r) {
    // CHR layout 0: 2 KB banks at $0000, 1 KB banks at $1000; layout 1 swaps.
    int twoKb = bankSelect & 0x80 ? 4 : 0;
    int oneKb = 4 - twoKb;
    uint32_t v = bankRegs[r];
    if (r < 2) {
        // With layout 1, R1 = 0x10 fills windows 6 and 7 with pages 0x10 and 0x11.
        StoreChr1k(twoKb + 2 * static_cast<int>(r), v);
        StoreChr1k(twoKb + 2 * static_cast<int>(r) + 1, v + 1);
    } else {
        StoreChr1k(oneKb + static_cast<int>(r) - 2, v);
    }
}

void Mmc3Board::StoreChrRegisters() {
    for (uint32_t r = 0; r < 6; ++r) StoreChrRegister(r);
}

void Mmc3Board::ApplyNameTablePages(uint8_t select) {
    // Name table t sits where pattern window t would: R0 and R1 (2 KB each)
    // in CHR layout 0, R2-R5 in layout 1.
    static constexpr int kRegisterOfTable[2][4] = {{0, 0, 1, 1}, {2, 3, 4, 5}};
    const int* registers = kRegisterOfTable[select >> 7];
    int layout = Ppu::kPackedLayout;
    // Each table gets two bits holding its page; with layout 0 and only R1's bit set, tables 2 and
    // 3 get page 1, adding 0x50 to the flag.
    for (int table = 0; table < 4; ++table) layout |= ((nameTablePages >> registers[table]) & 1) << (2 * table);
    console_.ppu.SetMirroring(layout);
}

void Mmc3Board::WriteMirroring(uint8_t value) {
    mirroring = value;
    // No catch-up: games change it between frames.
    if (fourScreen)
        console_.ppu.SetMirroring(3);
    else
        console_.ppu.SetMirroring(value & 1 ? 2 : 1);
}

bool Mmc3Board::WriteRamControl(uint8_t value) {
    // Only a change in bit 7 is stored, so ramControl stays 0 until bit 7 is first set.
    if (((value ^ ramControl) & 0x80) == 0) return false;
    ramControl = value;
    return true;
}

void Mmc3Board::MaskBankRegisters() {
    for (uint32_t r = 0; r < 6; ++r) bankRegs[r] &= ChrMask() & (r < 2 ? 0xFEu : 0xFFu);
    bankRegs[6] &= PrgMask();
    bankRegs[7] &= PrgMask();
}

void Mmc3Board::RestoreSramEnable() {
    // ramControl stays 0 until a write sets bit 7, and the RAM is mapped from
    // construction, so 0 means the game never changed it.
    sramEnabled = ramControl == 0 ? sramAtPowerOn : static_cast<uint8_t>(ramControl >> 7);
}

void Mmc3Board::AfterStateLoad() {
    MaskBankRegisters();
    if (variant != kMapper245) StoreChrRegisters();
    // With 16 pages and bit 6 set, window 0 takes page 14, window 2 R6, window 1 R7 and window 3
    // page 15.
    uint32_t last = PrgCount() - 1;
    bool swapped = bankSelect & 0x40;
    SetPrg8k(swapped ? 2 : 0, bankRegs[6]);
    SetPrg8k(swapped ? 0 : 2, last - 1);
    SetPrg8k(1, bankRegs[7]);
    SetPrg8k(3, last);
    RestoreSramEnable();
}

}  // namespace korvanta
