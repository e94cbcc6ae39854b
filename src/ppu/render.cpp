// The catch-up renderer: whole-line batches of background and sprites, and
// the optional dot-by-dot background of the line the CPU is on.
#include <algorithm>
#include <cstring>

#include "core/console.h"
#include "ppu/ppu.h"

namespace korvanta {

void Ppu::BeginDrawnFrame() {
    renderScrollX = scrollXLatch;
    renderScrollY = scrollYLatch;
    renderNameTable = nameTableLatch;
    lastBackgroundExtension_ = -1;
    lastSpriteExtension_ = -1;
    drawingThisFrame_ = true;
    nextLine_ = 0;
    linePosition_ = 0;
}

void Ppu::EndDrawnFrame() {
    RenderCatchUp(false);
    drawingThisFrame_ = false;
}

void Ppu::RenderCatchUp(bool withHook) {
    // Boards answer render messages and hooks by switching banks, which asks
    // for a catch-up again; the batch in progress already covers it.
    if (!drawingThisFrame_ || rendering_) return;
    rendering_ = true;
    const Machine& m = console_.machine;
    int target = kScreenHeight - 1;
    if (withHook) {
        if (console_.mapper) console_.mapper->BeforeRender();
        target = std::min(ScanlineOf(m.cycles) - 1, kScreenHeight - 1);
    }
    int count = target + 1 - nextLine_;
    if (count > 0) DrawLines(count);
    if (count >= 0 && m.perDotBankSwitching && nextLine_ != 0 && nextLine_ < kScreenHeight && backgroundEnabled) {
        int position = PixelPositionOf(m.cycles);
        if (position > linePosition_) {
            SelectBanks();
            DrawLinePixels(nextLine_, linePosition_, position);
            linePosition_ = position;
        }
    }
    rendering_ = false;
}

void Ppu::SelectBanks() {
    auto page = [this](int window) -> const uint8_t* {
        return decodedChrWindow[window] ? decodedChrWindow[window] : blankPage_.data();
    };
    int background = backgroundPatternBase ? 4 : 0;
    for (int i = 0; i < 4; ++i) backgroundBanks_[i] = page(background + i);
    if (tallSprites) {
        for (int i = 0; i < 8; ++i) spriteBanks_[i] = page(i);
    } else {
        int sprite = spritePatternBase ? 4 : 0;
        for (int i = 0; i < 4; ++i) spriteBanks_[i] = page(sprite + i);
    }
}

void Ppu::DrawLines(int count) {
    SelectBanks();
    uint8_t* first = &frameBuffer[static_cast<size_t>(nextLine_) * kScreenWidth];
    if (backgroundEnabled) {
        int table;
        int y = BackgroundRowOf(nextLine_, table);
        DrawBackgroundBlock(table, renderScrollX, y, kScreenWidth, count, first, true);
        for (int i = 0; i < count; ++i) ClearLeftColumn(first + i * kScreenWidth);
        if (linePosition_) {
            // The line the CPU was in the middle of: its left part was drawn
            // dot by dot with the banks of that moment.
            DrawLinePixels(nextLine_, linePosition_, kScreenWidth);
            ClearLeftColumn(lineBuffer_.data());
            std::memcpy(first, lineBuffer_.data(), kScreenWidth);
        }
    } else {
        std::memset(first, 0, static_cast<size_t>(count) * kScreenWidth);
    }
    if (spritesEnabled) DrawSprites(nextLine_, nextLine_ + count);
    linePosition_ = 0;
    nextLine_ += count;
}

void Ppu::ClearLeftColumn(uint8_t* line) const {
    if (!(mask & 0x06)) std::memset(line, 0, 8);
}

int Ppu::BackgroundRowOf(int line, int& table) const {
    table = renderNameTable & 3;
    if (renderScrollY <= 240) return renderScrollY + line + 1;
    // 241-255 act as small negative scrolls into the table above.
    table ^= 2;
    return renderScrollY + line - 15;
}

void Ppu::DrawLinePixels(int line, int from, int to) {
    int table;
    int y = BackgroundRowOf(line, table);
    DrawBackgroundBlock(table, renderScrollX + from, y, to - from, 1, lineBuffer_.data() + from, false);
}

void Ppu::DrawBackgroundBlock(int table, int x, int y, int width, int lines, uint8_t* dest, bool anyMode) {
    table &= 3;
    // Past the right edge the picture continues in the horizontally next
    // table (the dot-by-dot part can start beyond column 255).
    x &= 511;
    if (x >= kScreenWidth) {
        x -= kScreenWidth;
        table ^= 1;
    }
    if (y >= kScreenHeight) {
        y %= kScreenHeight;
        table ^= 2;
    } else if (y < 0) {
        y = (y % kScreenHeight + kScreenHeight) % kScreenHeight;
        table ^= 2;
    }
    int topRows = std::min(lines, kScreenHeight - y);
    int leftWidth = std::min(width, kScreenWidth - x);
    DrawBackgroundRect(table, x, x + leftWidth - 1, y, y + topRows - 1, dest, anyMode);
    if (width > leftWidth)
        DrawBackgroundRect(table ^ 1, 0, width - leftWidth - 1, y, y + topRows - 1, dest + leftWidth, anyMode);
    if (lines > topRows) {
        uint8_t* below = dest + static_cast<size_t>(topRows) * kScreenWidth;
        int lastRow = lines - topRows - 1;
        DrawBackgroundRect(table ^ 2, x, x + leftWidth - 1, 0, lastRow, below, anyMode);
        if (width > leftWidth)
            DrawBackgroundRect(table ^ 3, 0, width - leftWidth - 1, 0, lastRow, below + leftWidth, anyMode);
    }
}

namespace {

// One tile row of eight pixels: the pattern bytes ORed with the palette byte
// in one store.
inline void PutTileRow(uint8_t* out, const uint8_t* pattern, uint64_t colours) {
    uint64_t pixels;
    std::memcpy(&pixels, pattern, 8);
    pixels |= colours;
    std::memcpy(out, &pixels, 8);
}

// The first `rows` (1-8) rows of a tile from `pattern` on, one store each.
inline void PutTileRows(uint8_t* out, const uint8_t* pattern, uint64_t colours, int rows) {
    switch (rows) {
        case 8: PutTileRow(out + 7 * kScreenWidth, pattern + 56, colours); [[fallthrough]];
        case 7: PutTileRow(out + 6 * kScreenWidth, pattern + 48, colours); [[fallthrough]];
        case 6: PutTileRow(out + 5 * kScreenWidth, pattern + 40, colours); [[fallthrough]];
        case 5: PutTileRow(out + 4 * kScreenWidth, pattern + 32, colours); [[fallthrough]];
        case 4: PutTileRow(out + 3 * kScreenWidth, pattern + 24, colours); [[fallthrough]];
        case 3: PutTileRow(out + 2 * kScreenWidth, pattern + 16, colours); [[fallthrough]];
        case 2: PutTileRow(out + kScreenWidth, pattern + 8, colours); [[fallthrough]];
        default: PutTileRow(out, pattern, colours);
    }
}

// Part of a tile row, pixels `first` to `first + count - 1` (count 1-7) of
// it, stored without touching the bytes around them: two overlapping
// four-byte stores for four or more, single bytes below.
inline void PutPartialTileRow(uint8_t* out, const uint8_t* pattern, uint64_t colours, int first, int count) {
    uint64_t pixels;
    std::memcpy(&pixels, pattern, 8);
    pixels = (pixels | colours) >> (8 * first);
    if (count >= 4) {
        const uint32_t head = static_cast<uint32_t>(pixels);
        const uint32_t tail = static_cast<uint32_t>(pixels >> (8 * (count - 4)));
        std::memcpy(out, &head, 4);
        std::memcpy(out + count - 4, &tail, 4);
        return;
    }
    out[0] = static_cast<uint8_t>(pixels);
    if (count > 1) out[1] = static_cast<uint8_t>(pixels >> 8);
    if (count > 2) out[2] = static_cast<uint8_t>(pixels >> 16);
}

}  // namespace

void Ppu::DrawBackgroundRect(int table, int x0, int x1, int y0, int y1, uint8_t* dest, bool anyMode) {
    const uint8_t* attributes = attributeCacheWindow[table];
    const uint8_t* names = nameTable[table];
    // Without a board's render mode the tile comes straight from the banks,
    // held in locals: the byte stores below could alias the members.
    const bool plain = !anyMode || !console_.mapper || !console_.mapper->renderMode;
    const auto banks = backgroundBanks_;
    const int firstColumn = x0 >> 3, lastColumn = x1 >> 3;
    // The columns drawn whole, between a partial one at either end.
    const int firstWhole = (x0 & 7) ? firstColumn + 1 : firstColumn;
    const int lastWhole = (x1 & 7) != 7 ? lastColumn - 1 : lastColumn;
    for (int row = y0 >> 3; row <= y1 >> 3; ++row) {
        const int top = std::max(y0, row * 8);
        const int bottom = std::min(y1, row * 8 + 7);
        uint8_t* band = dest + static_cast<size_t>(top - y0) * kScreenWidth;
        const int rowOffset = row * 32;
        auto tileOf = [&](int offset) {
            return plain ? banks[names[offset] >> 6] + (names[offset] & 63) * 64 : BackgroundTile(table, offset, anyMode);
        };
        auto partial = [&](int column) {
            const int left = std::max(x0, column * 8), right = std::min(x1, column * 8 + 7);
            const uint8_t* tile = tileOf(rowOffset + column);
            const uint64_t colours = attributes[rowOffset + column] * 0x0101010101010101ull;
            uint8_t* out = band + (left - x0);
            for (int y = top; y <= bottom; ++y, out += kScreenWidth)
                PutPartialTileRow(out, tile + (y & 7) * 8, colours, left & 7, right - left + 1);
        };
        if (firstWhole > lastWhole) {
            for (int column = firstColumn; column <= lastColumn; ++column) partial(column);
            continue;
        }
        if (firstColumn < firstWhole) partial(firstColumn);
        uint8_t* out = band + (firstWhole * 8 - x0);
        if (top == row * 8 && bottom == top + 7 && plain) {
            // Most of a frame: whole tiles, eight rows of eight pixels each
            // written without a loop.
            for (int column = firstWhole; column <= lastWhole; ++column, out += 8) {
                const int number = names[rowOffset + column];
                const uint8_t* tile = banks[number >> 6] + (number & 63) * 64;
                const uint64_t colours = attributes[rowOffset + column] * 0x0101010101010101ull;
                PutTileRow(out, tile, colours);
                PutTileRow(out + kScreenWidth, tile + 8, colours);
                PutTileRow(out + 2 * kScreenWidth, tile + 16, colours);
                PutTileRow(out + 3 * kScreenWidth, tile + 24, colours);
                PutTileRow(out + 4 * kScreenWidth, tile + 32, colours);
                PutTileRow(out + 5 * kScreenWidth, tile + 40, colours);
                PutTileRow(out + 6 * kScreenWidth, tile + 48, colours);
                PutTileRow(out + 7 * kScreenWidth, tile + 56, colours);
            }
        } else {
            const int rows = bottom - top + 1;
            const int firstRow = (top & 7) * 8;
            for (int column = firstWhole; column <= lastWhole; ++column, out += 8) {
                const uint64_t colours = attributes[rowOffset + column] * 0x0101010101010101ull;
                PutTileRows(out, tileOf(rowOffset + column) + firstRow, colours, rows);
            }
        }
        if (lastColumn > lastWhole) partial(lastColumn);
    }
}

const uint8_t* Ppu::BackgroundTile(int table, int offset, bool anyMode) {
    int tile = nameTable[table][offset];
    Mapper* mapper = console_.mapper.get();
    if (anyMode && mapper && mapper->renderMode) {
        int extension = extensionWindow[table][offset];
        if (mapper->renderMode == 1) {
            if (const uint8_t* own = mapper->TileOverride(0, tile, extension)) return own;
        } else if (mapper->renderMode == 2 && extension != lastBackgroundExtension_) {
            lastBackgroundExtension_ = extension;
            mapper->Message(10, extension);
            SelectBanks();
        }
    }
    return BankTile(tile);
}

}  // namespace korvanta
