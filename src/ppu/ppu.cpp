/*
 * Handles the picture unit's registers: each write updates latches and the fields derived from
 * them, and a write that changes what lines already due would show first calls RenderCatchUp.
 * Status reads are cached in statusValue_, statusSince_ and statusSpan_ until a threshold line is
 * reached or ForgetStatus zeroes the span. The sprite-0 hit line is predicted from a probe of
 * sprite 0's first opaque pattern row, and the overflow line from eight consecutive sprites
 * sharing a Y. Sprite page copies skip entries that match what was decoded last time.
 */
#include "ppu/ppu.h"

#include <algorithm>
#include <cstring>

#include "core/console.h"

namespace korvanta {

// Applying the default mirroring points the name-table windows before any register is used.
Ppu::Ppu(Console& console) : console_(console) {
    BuildStateTables();
    SetMirroring(mirroring);
}

uint8_t Ppu::ReadStatus() {
    const Machine& m = console_.machine;
    // The cached answer is used only while vertical blank is clear, the probe is current and the
    // span was not forgotten (zero).
    if (!m.vblankFlag && !spriteZeroProbeStale && statusSpan_ != 0) {
        // Worked out at the second read: most games read once a frame.
        if (statusSpan_ == kStatusSpanUnknown) statusSpan_ = StatusSteadyUntil(statusSince_) - statusSince_;
        // Example: a full read at cycle 1000 with the hit line starting at cycle 5000 gives a span
        // of 4000, so reads at cycles 1000 to 4999 answer the cached value.
        if (m.cycles - statusSince_ < statusSpan_) {
            scrollToggle = 0;
            addressToggle = 0;
            // The toggles still reset, as in a full read.
            return statusValue_;
        }
    }
    return ReadStatusInFull();
}

uint8_t Ppu::ReadStatusInFull() {
    Machine& m = console_.machine;
    uint8_t value = ctrl & 0x3F;
    // Refreshed before the hit line is worked out, so the line uses the current pattern.
    if (spriteZeroProbeStale) RefreshSpriteZeroProbe();
    bool vblank = m.vblankFlag;
    if (vblank) {
        m.vblankFlag = 0;
        // The overflow line is taken from the sprites as they are when the flag is cleared.
        RecomputeOverflowLine();
    }
    int line = ScanlineOf(m.cycles);
    if (line >= SpriteZeroHitLine()) value |= 0x40;
    if (line >= overflowLine) value |= 0x20;
    scrollToggle = 0;
    addressToggle = 0;
    statusValue_ = value;
    statusSince_ = m.cycles;
    // Left unknown so ReadStatus works the span out only if a second read comes.
    statusSpan_ = kStatusSpanUnknown;
    // The vertical-blank bit goes into the answer but never into the cached value.
    return vblank ? value | 0x80 : value;
}

uint8_t Ppu::ReadData() {
    uint8_t value = readBuffer;
    uint32_t address = vramAddress & 0x3FFF;
    // The answer is the previous buffer; the buffer is refilled from the current address, and an
    // unmapped character window reads 0.
    if (address < 0x2000) {
        const uint8_t* page = chrWindow[address >> 10];
        readBuffer = page ? page[address & 0x3FF] : 0;
    } else if (address < 0x3F00) {
        // Bits 10-11 pick one of four windows, so $3000-$3EFF reads the same as $2000-$2EFF.
        readBuffer = nameTable[(address >> 10) & 3][address & 0x3FF];
    } else {
        // Palette reads go through the buffer like the rest.
        readBuffer = palette[0][address & 0x1F];
    }
    // The address wraps within 14 bits: $3FFF plus 1 becomes 0.
    vramAddress = (address + static_cast<uint32_t>(vramIncrement)) & 0x3FFF;
    return value;
}

void Ppu::WriteControl(uint8_t value) {
    ForgetStatus();
    // Lines already due are drawn with the old name-table, pattern-table and sprite-size bits
    // before any of them changes.
    if ((ctrl ^ value) & 0x3B) RenderCatchUp(true);
    // The probe goes stale when the sprite-size or sprite-pattern-table bit changes.
    if ((ctrl ^ value) & 0x28) spriteZeroProbeStale = true;
    console_.machine.nmiEnabled = value >> 7;
    ctrl = value;
    tallSprites = (value >> 5) & 1;
    spritePatternBase = value & 0x08 ? 256 : 0;
    backgroundPatternBase = value & 0x10 ? 256 : 0;
    vramIncrement = value & 0x04 ? 32 : 1;
    nameTableLatch = value & 3;
    // During the picture only the horizontal table bit reaches the lines
    // still to come; the vertical one waits for the next frame.
    if (PictureStarted(console_.machine.cycles))
        renderNameTable = (renderNameTable & 2) | (value & 1);
    else
        renderNameTable = value & 3;
}

void Ppu::WriteMask(uint8_t value) {
    // Due lines are drawn with the old enables first.
    if ((mask ^ value) & 0x18) RenderCatchUp(true);
    mask = value;
    spritesEnabled = (value >> 4) & 1;
    backgroundEnabled = (value >> 3) & 1;
}

void Ppu::WriteSpriteAddress(uint8_t value) { spriteAddress = value; }

void Ppu::WriteSpriteData(uint8_t value) {
    ForgetStatus();
    int address = spriteAddress & 0xFF;
    Sprite& sprite = sprites[address >> 2];
    // Clearing the known bit makes the next page copy decode this sprite again.
    pageEntriesKnown_ &= ~(uint64_t{1} << (address >> 2));
    switch (address & 3) {
        case 0: sprite.posY = value; break;
        case 1:
            // Only sprite 0's tile byte stales the probe; its Y and flip are read directly by
            // SpriteZeroHitLine.
            if (address < 4 && sprite.tile != value) spriteZeroProbeStale = true;
            sprite.tile = value;
            break;
        case 2: sprite.SetAttributes(value); break;
        case 3: sprite.posX = value; break;
    }
    spriteAddress = (address + 1) & 0xFF;
}

void Ppu::WriteSpritePage(const uint8_t* source) {
    ForgetStatus();
    // From an unaligned address the bytes go one by one.
    if (spriteAddress & 3) {
        for (int i = 0; i < 256; ++i) WriteSpriteData(source[i]);
        return;
    }
    // Whole sprites from an aligned address; the address ends where it began.
    // Sprite `index` comes from entry (index - first) of the page.
    int first = (spriteAddress & 0xFF) >> 2;
    if (sprites[0].tile != source[((64 - first) & 63) * 4 + 1]) spriteZeroProbeStale = true;
    // Two straight runs: the page's end goes to sprites 0 onwards, its start
    // to sprite `first` onwards.
    auto decode = [&](const uint8_t* entry, int index, int count) {
        for (; count > 0; --count, entry += 4, ++index) {
            uint32_t raw;
            std::memcpy(&raw, entry, sizeof raw);
            uint64_t bit = uint64_t{1} << index;
            // Unchanged entries that were already decoded are skipped.
            if ((pageEntriesKnown_ & bit) && pageEntries_[index] == raw) continue;
            pageEntries_[index] = raw;
            pageEntriesKnown_ |= bit;
            Sprite& sprite = sprites[index];
            sprite.posY = entry[0];
            sprite.tile = entry[1];
            sprite.SetAttributes(entry[2]);
            sprite.posX = entry[3];
        }
    };
    // With first 0 this run is empty.
    decode(source + (64 - first) % 64 * 4, 0, first);
    decode(source, first, 64 - first);
    spriteAddress &= 0xFF;
}

void Ppu::WriteScroll(uint8_t value) {
    bool started = PictureStarted(console_.machine.cycles);
    if (!scrollToggle) {
        // The first write changes the horizontal scroll at once, after the lines due are drawn
        // with the old one.
        if (started) RenderCatchUp(true);
        scrollXLatch = renderScrollX = value;
        scrollToggle = 1;
    } else {
        // A vertical scroll change during the picture waits for the next frame.
        scrollYLatch = value;
        if (!started) renderScrollY = value;
        scrollToggle = 0;
    }
}

void Ppu::WriteAddress(uint8_t value) {
    if (!addressToggle) {
        // The high byte loses its top two bits, keeping the address at 14 bits.
        vramAddress = (static_cast<uint32_t>(value) << 8) & 0x3FFF;
        addressToggle = 1;
        return;
    }
    vramAddress |= value;
    addressToggle = 0;
    if (console_.mapper) console_.mapper->Message(12, static_cast<intptr_t>(vramAddress));
    int line = ScanlineOf(console_.machine.cycles);
    if (line > 0) RenderCatchUp(true);
    // The address doubles as the scroll the remaining lines are drawn with.
    uint32_t address = vramAddress;
    // Bits 10-11 give the table, bits 5-9 the coarse Y, bits 12-13 the fine Y and bits 0-4 the
    // coarse X, with fine X 0. Example: $2A45 gives table 2, Y 146 and X 40.
    renderNameTable = (address >> 10) & 3;
    renderScrollY = static_cast<int32_t>(((address >> 5) & 31) * 8 + ((address >> 12) & 3));
    renderScrollX = static_cast<int32_t>((address & 31) * 8);
    if (line > 0) {
        renderScrollY -= line;
        if (renderScrollY < -16) {
            renderScrollY += 240;
            renderNameTable ^= 2;
        }
    }
}

void Ppu::WriteData(uint8_t value) {
    uint32_t address = vramAddress & 0x3FFF;
    if (address < 0x2000)
        WriteCharacter(address, value);
    else if (address < 0x3F00)
        WriteNameTable(address, value);
    else
        WritePalette(address, value);
    vramAddress = (address + static_cast<uint32_t>(vramIncrement)) & 0x3FFF;
}

// Runs are counted over consecutive indices with equal posY; without a run of eight the line is
// 240, one past the last picture line.
void Ppu::RecomputeOverflowLine() {
    // Eight consecutive sprites on one line stand in for the hardware's
    // per-line sprite count.
    int run = 0;
    int previous = -1;
    for (const Sprite& sprite : sprites) {
        run = sprite.posY == previous ? run + 1 : 1;
        previous = sprite.posY;
        if (run >= 8) {
            overflowLine = sprite.posY;
            return;
        }
    }
    overflowLine = 240;
}

int Ppu::SpriteZeroHitLine() const {
    // The hit is predicted from sprite 0's first opaque row alone: the
    // background, rendering enables, X and clipping play no part.
    const Sprite& sprite = sprites[0];
    int rows = sprite0FirstOpaqueRow;
    if (sprite.flip & 2) rows = (tallSprites ? 16 : 8) - sprite0FirstOpaqueRow;
    return sprite.posY + rows + 1;
}

uint32_t Ppu::StatusSteadyUntil(uint32_t since) const {
    int line = ScanlineOf(since);
    uint32_t until = UINT32_MAX;
    for (int threshold : {SpriteZeroHitLine(), static_cast<int>(overflowLine)})
        if (line < threshold) until = std::min(until, FirstCycleOfLine(threshold));
    return until;
}

void Ppu::RefreshSpriteZeroProbe() {
    ForgetStatus();
    spriteZeroProbeStale = false;
    const Sprite& sprite = sprites[0];
    int tile = sprite.tile & 0xFF;
    // Tall sprites take the even tile number, with bit 0 choosing the second table (256);
    // otherwise the sprite base is added to the tile.
    int number = tallSprites ? (tile & 0xFE) + 256 * (tile & 1) : spritePatternBase + tile;
    int tiles = tallSprites ? 2 : 1;
    int rows = 0;
    for (int t = 0; t < tiles; ++t, ++number) {
        const uint8_t* page = chrWindow[(number >> 6) & 7];
        // Bits 6-8 of the number pick the 1 KB window, which holds 64 tiles of 16 bytes; an
        // unmapped window counts as transparent.
        const uint8_t* pattern = page ? page + (number & 63) * 16 : nullptr;
        for (int r = 0; r < 8; ++r) {
            // A row is opaque when either plane has a bit set.
            if (pattern && (pattern[r] | pattern[r + 8])) {
                sprite0FirstOpaqueRow = rows;
                return;
            }
            ++rows;
        }
    }
    // With no opaque row, the row count is the sprite's full height, 8 or 16.
    sprite0FirstOpaqueRow = rows;
}

}  // namespace korvanta
