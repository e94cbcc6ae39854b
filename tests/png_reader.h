// Reads back the PNG files the programs write (window shots, screenshots).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace korvanta::test {

// Reads the four bytes at `at` as one big-endian 32-bit value, the byte order PNG uses for chunk
// lengths and for the IHDR width and height; the caller must keep at + 3 inside `b`.
inline uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The program's own PNG files: RGB, stored deflate blocks, no filter.
inline bool ReadOwnPng(const std::vector<uint8_t>& file, int& width, int& height, std::vector<uint32_t>& pixels) {
    // The first 8 bytes are the PNG signature, which is skipped without being compared.
    if (file.size() < 8) return false;
    std::vector<uint8_t> zlib;
    // Each chunk is a 4-byte length, a 4-byte type, the data, then a 4-byte CRC, so the next chunk
    // starts 12 + length further on; the CRC is not read.
    for (size_t at = 8; at + 8 <= file.size();) {
        uint32_t length = BigEndian(file, at);
        std::string type(file.begin() + at + 4, file.begin() + at + 8);
        if (at + 12 + length > file.size()) return false;
        if (type == "IHDR") {
            width = static_cast<int>(BigEndian(file, at + 8));
            height = static_cast<int>(BigEndian(file, at + 12));
        } else if (type == "IDAT") {
            zlib.insert(zlib.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
        }
        at += 12 + length;
    }
    std::vector<uint8_t> raw;
    // Skips the 2-byte zlib header; each stored block is a header byte whose bit 0 marks the last
    // block, then LEN (little-endian) and NLEN, so its data starts 5 bytes in.
    for (size_t at = 2; at + 5 <= zlib.size();) {
        bool last = zlib[at] & 1;
        size_t length = zlib[at + 1] | zlib[at + 2] << 8;
        raw.insert(raw.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + length);
        at += 5 + length;
        if (last) break;
    }
    // Each row is one filter byte plus 3 bytes a pixel, so 256 by 224 needs 224 × 769 = 172256
    // bytes.
    if (raw.size() != static_cast<size_t>(height) * (1 + 3 * width)) return false;
    pixels.clear();
    for (int y = 0; y < height; ++y) {
        // The + 1 skips the row's filter byte, which is taken to mean no filter.
        const uint8_t* row = &raw[y * (1 + 3 * width) + 1];
        // Packs each pixel as 0xRRGGBB.
        for (int x = 0; x < width; ++x) pixels.push_back(row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2]);
    }
    return true;
}

}  // namespace korvanta::test
