#include "media/save_file.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

#include "text/strings.h"
#include "core/console.h"
#include "disk/disk_system.h"
#include "media/kor.h"
#include "media/movie_link.h"
#include "media/stream_window.h"

namespace korvanta {
namespace {

constexpr size_t kCopyPortion = 1024;
constexpr int kMaxDamagedCopies = 999;

bool WritePrefix(Stream& stream, int16_t tag, uint32_t length) {
    uint8_t prefix[6] = {static_cast<uint8_t>(tag), static_cast<uint8_t>(static_cast<uint16_t>(tag) >> 8),
                         static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                         static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    return stream.Write(prefix, 6) == 6;
}

bool WriteAll(Stream& stream, const void* data, size_t size) { return stream.Write(data, size) == size; }

// The iNES file of the current game: header, every PRG page, and the CHR
// pages unless CHR is RAM. All pages are written, so a header that says 255
// units (read as 256) gets back what was read.
bool WriteImage(const Console& console, Stream& stream) {
    const Machine& m = console.machine;
    if (!WriteAll(stream, console.game.header.data(), console.game.header.size())) return false;
    for (uint32_t i = 0; i < m.prgPageCount; ++i)
        if (!WriteAll(stream, m.prgPages[i], sizeof(PrgPage))) return false;
    if (console.game.header[5] != 0)
        for (uint32_t i = 0; i < m.chrPageCount; ++i)
            if (!WriteAll(stream, m.chrPages[i], kChrPageSize)) return false;
    return true;
}

uint64_t ImageSize(const Console& console) {
    const Machine& m = console.machine;
    uint64_t size = console.game.header.size() + static_cast<uint64_t>(m.prgPageCount) * sizeof(PrgPage);
    if (console.game.header[5] != 0) size += static_cast<uint64_t>(m.chrPageCount) * kChrPageSize;
    return size;
}

bool WriteTable(Stream& stream, std::span<const TaggedTable> tables, int16_t tag) {
    for (const TaggedTable& t : tables)
        if (t.tag == tag) return WriteChunk(stream, t.table, tag) == 0;
    return false;
}

bool WriteState(Console& console, Stream& stream, const MovieLink* movie) {
    Machine& m = console.machine;
    m.placeholderCell = 0;
    if (console.game.header[5] == 0 && m.chrPageCount >= 8) {
        if (!WritePrefix(stream, kTagChrRam, kChunkPrefix + 8 * kChrPageSize)) return false;
        for (uint32_t i = 0; i < 8; ++i)
            if (!WriteAll(stream, m.chrPages[i], kChrPageSize)) return false;
    }
    auto machine = console.MachineTables();
    const StateField boardType = Field(kFieldWord, console.game.oldKorBoardType);
    if (!WriteTable(stream, machine, kTagRam) || !WriteTable(stream, machine, kTagCpu) ||
        !WriteTable(stream, machine, kTagMachineExtra) ||
        WriteChunk(stream, StateTable(&boardType, 1), kTagOldKorBoard) != 0 ||
        !WriteTable(stream, machine, kTagOptions) || !WriteTable(stream, machine, kTagSram))
        return false;
    if (movie && movie->Active()) {
        m.moviePosition = movie->Position();
        const StateField position = Field(kFieldDword, m.moviePosition);
        if (WriteChunk(stream, StateTable(&position, 1), kTagMoviePosition) != 0) return false;
    }
    auto ppu = console.ppu.StateTables();
    for (int16_t tag : {kTagMirroring, kTagPpuRegisters, kTagPpuFields, kTagPpuBlock, kTagSprites, kTagPpuMemory})
        if (!WriteTable(stream, ppu, tag)) return false;
    auto apu = console.apu.StateTables();
    if (!WriteTable(stream, apu, kTagApuChannels) || !WriteTable(stream, apu, kTagApuSequencer)) return false;
    return console.mapper->SaveState(stream);
}

// Copies the chunk whose tag was just read (at `tagAt`), prefix and payload.
bool CopyChunk(Stream& in, Stream& out, int64_t tagAt, int16_t tag) {
    uint8_t bytes[4];
    if (in.Read(bytes, 4) != 4) return false;
    uint32_t length = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    if (length < kChunkPrefix) return false;
    if (tag == kTagOldKorPrg || tag == kTagOldKorChr || tag == kTagInesImage) return in.Seek(tagAt + length);
    if (!WritePrefix(out, tag, length)) return false;
    uint8_t buffer[kCopyPortion];
    for (uint32_t left = length - kChunkPrefix; left > 0;) {
        size_t n = std::min<size_t>(left, kCopyPortion);
        if (in.Read(buffer, n) != n || out.Write(buffer, n) != n) return false;
        left -= static_cast<uint32_t>(n);
    }
    return true;
}

// Copies a damaged file to "%s.damaged", or "%s.damaged.N" with the first
// free N; the copy's name, or nothing when no copy could be made.
std::string KeepDamagedFile(const std::string& path) {
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        std::string name = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(PathOf(name), error))) continue;
        if (std::filesystem::copy_file(PathOf(path), PathOf(name), error)) return name;
        std::filesystem::remove(PathOf(name), error);
        return {};
    }
    return {};
}

}  // namespace

bool WriteBlock(Console& console, Stream& stream, int slot, int kind, const MovieLink* movie) {
    if (!console.mapper) return false;
    KorHeader header{kKorMagic, kKorVersion, static_cast<uint8_t>(kind), static_cast<uint16_t>(slot)};
    if (WriteChunk(stream, KorHeaderFields(header), kTagKorHeader) != 0) return false;
    if (kind == kKorImage) {
        uint64_t length = kChunkPrefix + ImageSize(console);
        if (length > UINT32_MAX || !WritePrefix(stream, kTagInesImage, static_cast<uint32_t>(length)) ||
            !WriteImage(console, stream))
            return false;
    }
    if ((kind == kKorImage || kind == kKorState) && !WriteState(console, stream, movie)) return false;
    return WriteEndChunk(stream) == 0;
}

bool CopyOtherBlocks(Stream& previous, Stream& out, int slot, bool* damaged) {
    auto broken = [damaged] {
        if (damaged) *damaged = true;
        return true;
    };
    if (!previous.Seek(0)) return broken();
    const int64_t size = previous.Size();
    for (;;) {
        // The next block starts with a header chunk; an end chunk or the end
        // of the file first ends the copy.
        int16_t tag;
        int64_t tagAt = previous.Tell();
        if (tagAt == size) return true;
        if (!ReadTag(previous, tag)) return broken();
        if (tag == kTagEnd) return true;
        if (tag != kTagKorHeader) {
            if (SkipChunk(previous) != 0) return broken();
            continue;
        }
        KorHeader header;
        if (ReadChunk(previous, KorHeaderFields(header)) != 0 || !previous.Seek(tagAt + 2)) return broken();
        // A block goes out only once it has been read to its end chunk, so a
        // file cut short or damaged inside a block loses that block alone.
        const bool drop = header.slot == slot;
        MemoryStream block;
        for (;;) {
            if (drop ? SkipChunk(previous) != 0 : !CopyChunk(previous, block, tagAt, tag)) return broken();
            if (tag == kTagEnd) break;
            tagAt = previous.Tell();
            if (!ReadTag(previous, tag)) return broken();
        }
        if (!drop && out.Write(block.Data().data(), block.Data().size()) != block.Data().size()) return false;
    }
}

bool SaveFile(Console& console, const std::string& path, int slot, int kind, bool krtSeparate,
              const MovieLink* movie) {
    Host& host = console.host;
    const bool collected = kind == kSaveKor || (kind == kSaveKrt && !krtSeparate);
    // The other slots' blocks come from the file as it was when this save
    // began, read no further than its size then; the lock keeps another
    // program from replacing it in between and losing this slot or that one.
    std::optional<FileLock> lock;
    std::unique_ptr<FileStream> previous;
    int64_t previousSize = 0;
    if (collected) {
        lock.emplace(path);
        if (lock->Busy()) {
            ShowStringMessage(host, MessageKind::Error, kStrCannotCreateTemporary);
            return false;
        }
        std::error_code error;
        if (std::filesystem::is_regular_file(PathOf(path), error)) {
            previous = std::make_unique<FileStream>(path, "rb");
            previousSize = previous->Size();
            if (!previous->IsOpen() || previousSize < 0) {
                ShowStringMessage(host, MessageKind::Error, kStrCouldNotOpenFile, path.c_str());
                return false;
            }
        }
    }
    std::function<bool(Stream&)> write;
    bool damaged = false;
    switch (kind) {
        case kSaveKor:
        case kSaveKrt:
            write = [&](Stream& out) {
                if (!WriteBlock(console, out, slot, kind, movie)) return false;
                if (!previous) return true;
                StreamWindow old(*previous, 0, previousSize);
                return CopyOtherBlocks(old, out, slot, &damaged);
            };
            break;
        case kSaveNes: write = [&](Stream& out) { return WriteImage(console, out); }; break;
        case kSaveSav:
            write = [&](Stream& out) { return WriteAll(out, console.machine.sram.data(), console.machine.sram.size()); };
            break;
        case kSaveFds:
            if (console.mapper && console.mapper->mapperNumber == kDiskSystemMapper)
                write = [&](Stream& out) {
                    return console.mapper->Message(kDiskWriteImage, reinterpret_cast<intptr_t>(&out)) != 0;
                };
            break;
        default: break;
    }
    if (!write || (kind != kSaveSav && !console.mapper)) {
        ShowStringMessage(host, MessageKind::Error, kStrSaveFailure);
        return false;
    }
    AtomicFile file;
    AtomicResult result = file.Open(path);
    if (result == AtomicResult::Written && !write(file.Out())) result = AtomicResult::Failed;
    // A damaged collected file would lose the slots that could not be read:
    // it is kept beside the new one before the new one takes its place.
    std::string kept;
    if (result == AtomicResult::Written && damaged && (kept = KeepDamagedFile(file.Target())).empty())
        result = AtomicResult::Failed;
    if (result == AtomicResult::Written) result = file.Commit();
    file.Abandon();
    if (!ReportAtomicResult(host, result, path)) return false;
    if (!kept.empty()) ShowStringMessage(host, MessageKind::Warning, kStrDamagedFileKept, kept.c_str());
    return true;
}

}  // namespace korvanta
