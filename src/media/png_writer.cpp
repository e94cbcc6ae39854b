/*
 * Encodes a 0x00RRGGBB picture as a PNG file. Each row becomes a filter-0 byte followed by RGB
 * bytes, and that data is wrapped in a zlib stream of stored deflate blocks. The signature and the
 * IHDR, IDAT and IEND chunks are built around it, each closed by its CRC. Crc32 and Adler32 are
 * the two checksums this needs, and WritePngFile hands the finished bytes to WriteFileAtomically.
 */
#include "media/png_writer.h"

#include <algorithm>
#include <array>

#include "media/stream.h"

namespace korvanta {
namespace {

// Entry n is the CRC register after byte n has been shifted through eight rounds, so Crc32 needs
// only one table lookup per byte.
constexpr std::array<uint32_t, 256> BuildCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = BuildCrcTable();

void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts only the data, so the empty IEND chunk gets length 0 but still a CRC over its
// four type bytes.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutBig32(out, static_cast<uint32_t>(data.size()));
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data.
    PutBig32(out, Crc32(std::span<const uint8_t>(out.data() + typeAt, out.size() - typeAt)));
}

}  // namespace

// The register is inverted on entry and on exit, so passing an earlier result as `crc` continues
// that checksum: Crc32(b, Crc32(a)) equals the CRC of a followed by b.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    crc = ~crc;
    for (uint8_t byte : bytes) crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(std::span<const uint8_t> bytes) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint32_t> pixels) {
    // The product is taken in size_t so large sizes cannot overflow int before the comparison; any
    // mismatch returns an empty vector, which WritePngFile reports as Failed.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return {};
    // Rows with filter type 0, then RGB bytes.
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            // The top byte of each pixel is dropped.
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
        }
    }

    std::vector<uint8_t> zlib = {0x78, 0x01};
    size_t offset = 0;
    // A stored block holds at most 65535 bytes. A 256 x 224 picture is 224 rows of 769 bytes,
    // 172256 in all, so it takes blocks of 65535, 65535 and 41186, with only the last one marked
    // final. The do-while always emits at least one block.
    do {
        size_t length = std::min<size_t>(raw.size() - offset, 65535);
        bool last = offset + length == raw.size();
        zlib.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        zlib.push_back(static_cast<uint8_t>(length));
        zlib.push_back(static_cast<uint8_t>(length >> 8));
        // The length is repeated as its one's complement, both little-endian.
        zlib.push_back(static_cast<uint8_t>(~length));
        zlib.push_back(static_cast<uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                    raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    PutBig32(zlib, Adler32(raw));

    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

AtomicResult WritePngFile(const std::string& path, int width, int height, std::span<const uint32_t> pixels) {
    std::vector<uint8_t> png = EncodePng(width, height, pixels);
    if (png.empty()) return AtomicResult::Failed;
    return WriteFileAtomically(path, [&](Stream& out) { return out.Write(png.data(), png.size()) == png.size(); });
}

}  // namespace korvanta
