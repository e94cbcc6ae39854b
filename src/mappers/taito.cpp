/*
 * Implements the bank switching of two Taito boards. TaitoTc0190Board decodes its registers from
 * the address bits kept by the $E003 mask. It maps two 8 KB program banks, two 2 KB and four 1 KB
 * pattern windows and the mirroring, and it schedules a line interrupt through the LineTimerBoard
 * base. TaitoX1005Board takes sixteen registers at $7EF0-$7EFF and 256 bytes of RAM at
 * $7F00-$7FFF. Both boards keep their raw register values, so AfterStateLoad can rebuild the
 * mapping after a snapshot load.
 */
#include "mappers/taito.h"

#include "core/console.h"

namespace korvanta {

// Mappers 33 and 48 ----------------------------------------------------------

TaitoTc0190Board::TaitoTc0190Board(Console& console, const MapperConfig& config) : LineTimerBoard(console, config) {
    chrWritable = 0;
    // The RAM is enabled and battery-backed only when the configuration reports a battery.
    sramEnabled = batteryBacked = config.battery;
    SetStateTable({
        BlockField(prgRegs.data(), static_cast<uint32_t>(sizeof prgRegs)),
        BlockField(chrRegs.data(), static_cast<uint32_t>(sizeof chrRegs)),
        Field(kFieldByte, mirrorInPrg, 1),
        Field(kFieldByte, irqLatch),
        Field(kFieldByte, reserved),
        Field(kFieldByte, irqSpare),
        Field(kFieldByte, lastE000),
        Field(kFieldDword, irqTarget),
    });
    ResetStateTable();
}

void TaitoTc0190Board::Write(uint16_t address, uint8_t value) {
    // The mask keeps A15-A13 and A1-A0, so each register repeats through its 8 KB area: $9FFE &
    // $E003 gives $8002, the first 2 KB pattern register.
    uint16_t a = address & 0xE003;
    switch (a) {
        case 0x8000:
            prgRegs[0] = value;
            // Only six bits select the bank, and bit 6 sets the mirroring only until the first
            // $E000 write clears mirrorInPrg.
            SetPrg8k(0, value & 0x3Fu);
            if (mirrorInPrg) SetMirroring(value & 0x40 ? 2 : 1);
            break;
        case 0x8001:
            prgRegs[1] = value;
            SetPrg8k(1, value & 0x3Fu);
            break;
        case 0x8002: case 0x8003: case 0xA000: case 0xA001: case 0xA002: case 0xA003:
            // The picture is brought up to date first, so lines already drawn keep the old pattern
            // banks.
            console_.ppu.RenderCatchUp(true);
            // $8002 and $8003 go to slots 0 and 1, and $A000-$A003 go to slots 2-5; $A002, for
            // example, gives 2 + 2 = 4.
            chrRegs[a >= 0xA000 ? 2 + (a & 3) : a & 1] = value;
            StoreChr();
            break;
        case 0xC000: irqLatch = value; break;
        case 0xC001: case 0xE001:
            // Clearing both the machine's time and irqTarget cancels a pending interrupt.
            machine_.boardIrqTime = 0;
            irqTarget = 0;
            break;
        case 0xC002: case 0xE002: ArmIrq(); break;
        case 0xC003: case 0xE003: irqSpare = value; break;
        case 0xE000:
            // After this, bit 6 of $8000 no longer affects the mirroring.
            mirrorInPrg = 0;
            lastE000 = value;
            SetMirroring(value & 0x40 ? 2 : 1);
            break;
        default: break;
    }
}

void TaitoTc0190Board::StoreChr() {
    for (int i = 0; i < 2; ++i) {
        // A 2 KB register counts in 2 KB units, so it fills two 1 KB windows: a value of 5 in
        // register 0 puts 1 KB banks 10 and 11 in windows 0 and 1.
        StoreChr1k(2 * i, 2u * chrRegs[i]);
        StoreChr1k(2 * i + 1, 2u * chrRegs[i] + 1);
    }
    // The four 1 KB registers fill windows 4-7 one to one.
    for (int j = 0; j < 4; ++j) StoreChr1k(4 + j, chrRegs[2 + j]);
}

void TaitoTc0190Board::ArmIrq() {
    // The interrupt comes at the start of the line 256 - latch lines ahead.
    irqTarget = LineStartAhead(machine_.cycles, 256 - irqLatch);
    machine_.boardIrqTime = irqTarget;
}

// Once the time is reached the schedule is cleared, and only another $C002/$E002 write arms it
// again.
void TaitoTc0190Board::IrqTimeReached() {
    machine_.boardIrqTime = 0;
    irqTarget = 0;
}

void TaitoTc0190Board::AfterStateLoad() {
    // The banks are rebuilt from the saved registers with the same 6-bit mask that Write uses.
    SetPrg8k(0, prgRegs[0] & 0x3Fu);
    SetPrg8k(1, prgRegs[1] & 0x3Fu);
    console_.ppu.RenderCatchUp(true);
    StoreChr();
}

// Mapper 80 -------------------------------------------------------------------

TaitoX1005Board::TaitoX1005Board(Console& console, const MapperConfig& config) : Mapper(console, config) {
    chrWritable = config.chrIsRam;
    sramEnabled = 0;
    batteryBacked = config.battery;
    // Slot 3 always holds the last 8 KB program bank, because Write never changes slot 3.
    SetPrg8k(3, PrgCount() - 1);
    // Only the registers go into the state table; the RAM lives in the machine's sram.
    SetStateTable({BlockField(regs.data(), static_cast<uint32_t>(sizeof regs))});
}

void TaitoX1005Board::Write(uint16_t address, uint8_t value) {
    if (address >= 0x7F00 && address < 0x8000) {
        // Subtracting $6000 puts the RAM at the end of the cartridge RAM: $7F42, for example,
        // lands at sram[$1F42].
        machine_.sram[address - 0x6000] = value;
        return;
    }
    if (address < 0x7EF0 || address > 0x7EFF) return;
    // The low nibble selects the register: $7EFA is register 10.
    int r = address & 0x0F;
    regs[r] = value;
    // Each PRG register answers at two addresses; both copies keep the value
    // so that replaying the sixteen registers in order restores it.
    if (r >= 10) regs[r ^ 1] = value;
    switch (r) {
        // Registers 0 and 1 hold 2 KB banks at 1 KB slots 0 and 2; the shift turns the value into
        // a 2 KB bank number, so $0A gives bank 5.
        case 0: case 1: SetChr2k(2 * r, value >> 1); break;
        // Registers 2-5 fill the 1 KB slots 4-7.
        case 2: case 3: case 4: case 5: SetChr1k(2 + r, value); break;
        // The name tables change without bringing the picture up to date.
        case 6: console_.ppu.SetMirroring(value & 1 ? 1 : 2); break;
        case 10: case 11: SetPrg8k(0, value); break;
        case 12: case 13: SetPrg8k(1, value); break;
        case 14: case 15: SetPrg8k(2, value); break;
        default: break;  // $7EF7-$7EF9 are only stored
    }
}

uint8_t TaitoX1005Board::Read(uint16_t address) {
    // Outside the RAM, reads give 0, including reads of the registers themselves.
    return address >= 0x7F00 && address < 0x8000 ? machine_.sram[address - 0x6000] : 0;
}

void TaitoX1005Board::AfterStateLoad() {
    // Because both copies of each program register hold the same value, the second write of each
    // pair sets the same bank again.
    for (uint16_t i = 0; i < 16; ++i) Write(static_cast<uint16_t>(0x7EF0 + i), regs[i]);
}

}  // namespace korvanta
