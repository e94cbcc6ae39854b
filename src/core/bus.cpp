/*
 * Decodes each CPU access that the CPU core does not handle itself, by address range, to the
 * picture unit, the sound unit, the controller devices, sprite DMA or the board. Writes first try
 * WriteQuietRegister and fall back to WriteByte's own checks. ReadWord and PeekByte reuse the same
 * map for operand words and the debug view. RAM, cartridge RAM and the PRG windows are arrays in
 * the Machine shared with the CPU core.
 */
#include "core/console.h"

namespace korvanta {

uint8_t Console::ReadByte(uint16_t address) {
    Machine& m = machine;
    if (address < 0x2000) return m.ram[address & 0x7FF];
    if (address >= 0x8000) return m.prgWindow[(address >> 13) & 3][address & 0x1FFF];
    if (address < 0x4000) return ReadPpuRegister(address);
    if (address == 0x4015) return apu.ReadStatus();
    if (address == 0x4016 || address == 0x4017) return ReadControllerPort(address);
    // The other sound and I/O registers in $4000-$4017 read as 0.
    if (address < 0x4018) return 0;
    // Only $4018-$7FFF gets here, so the $6000 test covers cartridge RAM alone; the rest goes to
    // the board, or reads 0 with no board.
    if (address >= 0x6000 && mapper && mapper->sramEnabled) return m.sram[address & 0x1FFF];
    return mapper ? mapper->Read(address) : 0;
}

uint8_t Console::ReadControllerPort(uint16_t address) {
    uint8_t value = 0;
    if (address == 0x4016) {
        for (auto& device : devices)
            if (device->readPorts & 1) value |= device->Read4016();
    } else {
        for (auto& device : devices)
            if (device->readPorts & 2) value |= device->Read4017();
    }
    if (mapper && mapper->watchesControllerPorts) {
        uint8_t vs = 0;
        if (address == 0x4016) {
            for (auto& device : devices)
                if (device->IsPad2StartDown()) vs |= 0x04;
            // DIP bits 0-1 land in bits 3-4 of $4016; $4017 takes bits 2-7 in place.
            vs |= (mapper->vsDipSwitches & 3) << 3;
        } else {
            vs |= mapper->vsDipSwitches & 0xFC;
        }
        value |= vs;
    }
    return value;
}

bool Console::PortState(uint64_t& state) const {
    state = 0;
    int shift = 0;
    for (const auto& device : devices) {
        int32_t part = device->SerialState();
        // Each device fills one byte from bit 0 up, so the third sits in bits 16-23. A ninth
        // device finds shift at 64, and any state outside 0-255 fails.
        if (part < 0 || part > 0xFF || shift == 64) return false;
        state |= static_cast<uint64_t>(part) << shift;
        shift += 8;
    }
    return true;
}

void Console::WritePpuRegister(uint16_t address, uint8_t value) {
    switch (address & 7) {
        case 0: ppu.WriteControl(value); break;
        case 1: ppu.WriteMask(value); break;
        case 2: break;
        case 3: ppu.WriteSpriteAddress(value); break;
        case 4: ppu.WriteSpriteData(value); break;
        case 5: ppu.WriteScroll(value); break;
        case 6: ppu.WriteAddress(value); break;
        case 7: ppu.WriteData(value); break;
    }
}

void Console::WriteByte(uint16_t address, uint8_t value) {
    Machine& m = machine;
    if (address < 0x2000) {
        m.ram[address & 0x7FF] = value;
        return;
    }
    if (WriteQuietRegister(address, value)) return;
    if (address == 0x4014) {
        SpriteDma(value);
        return;
    }
    if (address == 0x4016) {
        // Only VS boards get here: their character-bank switch rides on the
        // strobe.
        WriteControllerStrobe(value);
        // Bit 2 of the written value goes to the board as its bank number.
        if (mapper->mapperNumber == 99) mapper->Write(0x8000, (value >> 2) & 1);
        return;
    }
    if (address == 0x4017) {
        apu.WriteFrameCounter(value);
        return;
    }
    if (address < 0x4018) {
        apu.WriteRegister(address, value);
        return;
    }
    if (address >= 0x6000 && address < 0x8000 && mapper && mapper->sramEnabled) {
        m.sram[address & 0x1FFF] = value;
        return;
    }
    if (mapper) mapper->Write(address, value);
}

uint16_t Console::ReadWord(uint16_t address) {
    Machine& m = machine;
    if (address < 0x2000) return m.ram[address & 0x7FF] | m.ram[(address + 1) & 0x7FF] << 8;
    // A word starting at a window's last byte spans two windows, so it takes the byte-by-byte
    // path.
    if (address >= 0x8000 && (address & 0x1FFF) != 0x1FFF) {
        const uint8_t* page = m.prgWindow[(address >> 13) & 3] + (address & 0x1FFF);
        return page[0] | page[1] << 8;
    }
    // Low byte first; address + 1 wraps $FFFF to $0000.
    uint8_t low = ReadByte(address);
    return low | ReadByte(static_cast<uint16_t>(address + 1)) << 8;
}

uint8_t Console::PeekByte(uint16_t address) const {
    const Machine& m = machine;
    if (address < 0x2000) return m.ram[address & 0x7FF];
    if (address >= 0x8000) return m.prgWindow[(address >> 13) & 3] ? m.prgWindow[(address >> 13) & 3][address & 0x1FFF] : 0;
    if (address >= 0x6000 && mapper && mapper->sramEnabled) return m.sram[address & 0x1FFF];
    return 0;
}

void Console::SpriteDma(uint8_t page) {
    // The whole transfer is charged before the copy.
    machine.cycles += 512;
    // Pages $20 and up are read through ReadByte so that registers and the board answer. Lower
    // pages are RAM mirrored every $800, so page $0A copies from $200.
    if (page >= 0x20) {
        for (int i = 0; i < 256; ++i) ppu.WriteSpriteData(ReadByte(static_cast<uint16_t>(page << 8 | i)));
    } else {
        ppu.WriteSpritePage(&machine.ram[(page & 7) << 8]);
    }
}

}  // namespace korvanta
