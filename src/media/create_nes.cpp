/*
 * Implements the Create-NES tool and its helpers. CreateNes runs in this order: it checks that the
 * inputs are readable, asks before overwriting, checks the output path and the mapper text, and
 * opens and measures both inputs. It then builds the 16-byte header from the input lengths, writes
 * the header, the program and the character data through WriteFileAtomically, reports the result
 * and opens the image. ChecksumFile, ApplyDroppedFiles and ParseMapperNumber serve the dialog's
 * fields, and BuildInesHeader packs the mapper and flags.
 */
#include "media/create_nes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <memory>
#include <system_error>

#include "host/file_replace.h"
#include "text/strings.h"
#include "core/console.h"
#include "media/checksum.h"
#include "media/loader.h"
#include "media/save_file.h"
#include "media/stream.h"

namespace korvanta {
namespace {

constexpr size_t kBlockSize = 1024;
constexpr uint64_t kPrgBankSize = 16384;
constexpr uint64_t kChrBankSize = 8192;
// This is the largest bank count that fits the header's count byte.
constexpr uint64_t kMaxBanks = 255;

// The extension's position (at its "."), looked for in the file name only,
// so a dot in a folder name is not taken for one.
size_t ExtensionStart(const std::string& path) {
    size_t name = path.find_last_of("/\\");
    size_t dot = path.find_last_of('.');
    // A dot that comes before the last separator belongs to a folder: in "dir.v2/file" there is no
    // extension.
    if (dot == std::string::npos || (name != std::string::npos && dot < name)) return std::string::npos;
    return dot;
}

bool ExtensionIs(const std::string& path, std::string_view extension) {
    size_t dot = ExtensionStart(path);
    // The extension must have exactly the same length, so ".prg2" does not match "prg".
    if (dot == std::string::npos || path.size() - dot - 1 != extension.size()) return false;
    // Only the path's characters are lowered, so this matches only an extension given in lower
    // case; "A.PRG" then matches "prg".
    return std::equal(extension.begin(), extension.end(), path.begin() + static_cast<long>(dot) + 1,
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

FileChecksum ChecksumFile(const std::string& path) {
    FileChecksum result;
    if (path.empty()) return result;
    FileStream in(path, "rb");
    if (!in.IsOpen()) return result;
    Checksum checksum;
    uint8_t block[kBlockSize];
    // The loop stops at the first short read: a 2500-byte file counts 2 kilobytes, and its last
    // 452 bytes go into neither checksum.
    while (in.Read(block, kBlockSize) == kBlockSize) {
        checksum.UpdateCrc(block, kBlockSize);
        checksum.UpdateSum(block, kBlockSize);
        ++result.kilobytes;
    }
    result.sum = checksum.sum;
    result.crc = checksum.crc;
    return result;
}

void ApplyDroppedFiles(CreateNesValues& values, const std::vector<std::string>& files) {
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        // A later file with the same extension replaces an earlier one.
        if (ExtensionIs(file, "prg")) values.prgPath = file;
        else if (ExtensionIs(file, "chr")) values.chrPath = file;
        // The first file names the output whatever its extension: "x/a.prg" gives "x/a.nes", and
        // "game" gives "game.nes".
        if (i == 0) values.outputPath = file.substr(0, ExtensionStart(file)) + ".nes";
    }
}

std::optional<uint32_t> ParseMapperNumber(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    // Only spaces are trimmed, so a tab makes the text invalid, and an all-space field gives
    // nothing.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    uint32_t value = 0;
    // from_chars accepts no sign, and a number above 32 bits gives an out-of-range error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // The whole text must be digits, so "12a" and "1 2" are refused.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

ImageHeader BuildInesHeader(uint64_t prgLength, uint64_t chrLength, uint32_t mapper, const CreateNesValues& flags) {
    ImageHeader header{'N', 'E', 'S', 0x1A};
    // Only whole banks count: a 40000-byte program gives 2 banks, and any size of 255 banks or
    // more gives 255.
    header[4] = static_cast<uint8_t>(std::min(prgLength / kPrgBankSize, kMaxBanks));
    header[5] = static_cast<uint8_t>(std::min(chrLength / kChrBankSize, kMaxBanks));
    // The mapper's low nibble fills the high half of byte 6: mapper $1A3 puts $3 there.
    header[6] = static_cast<uint8_t>((mapper & 0x0F) << 4 | (flags.verticalMirroring ? 0x01 : 0) |
                                     (flags.batteryBackup ? 0x02 : 0) | (flags.trainer ? 0x04 : 0) |
                                     (flags.fourScreen ? 0x08 : 0));
    // Its next nibble goes to byte 7, so mapper $1A3 gives $A0 there and bit 8 is dropped.
    header[7] = static_cast<uint8_t>(mapper & 0xF0);
    return header;
}

bool CreateNesInputsReadable(Host& host, const CreateNesValues& values) {
    if (values.prgPath.empty()) {
        ShowStringMessage(host, MessageKind::Error, kStrInputFilename);
        return false;
    }
    for (const std::string* path : {&values.prgPath, &values.chrPath}) {
        if (path->empty()) continue;
        std::error_code error;
        // The regular-file test runs first, so no stream is opened on a pipe or device; the test
        // stream closes at once.
        if (!std::filesystem::is_regular_file(PathOf(*path), error) || !FileStream(*path, "rb").IsOpen()) {
            ShowStringMessage(host, MessageKind::Error, kStrCouldNotOpenFile, path->c_str());
            return false;
        }
    }
    return true;
}

CreateNesResult CreateNes(Console& console, const CreateNesValues& values, const LoadOptions& options,
                          const GameOpener& open) {
    Host& host = console.host;
    auto refuse = [&](uint32_t id, const std::string* path) {
        if (path) ShowStringMessage(host, MessageKind::Error, id, path->c_str());
        else ShowStringMessage(host, MessageKind::Error, id);
        // Every refusal shows its message and returns Refused.
        return CreateNesResult::Refused;
    };
    if (!CreateNesInputsReadable(host, values)) return CreateNesResult::Refused;
    std::error_code error;
    // The question comes only for an existing output; answering no refuses, and it is asked before
    // the mapper text is checked.
    if (!values.outputPath.empty() && std::filesystem::exists(PathOf(values.outputPath), error) &&
        !ShowStringMessage(host, MessageKind::Question, kStrOverwriteQuestion, values.outputPath.c_str()))
        return CreateNesResult::Refused;
    if (values.outputPath.empty()) return refuse(kStrInputFilename, nullptr);
    std::optional<uint32_t> mapper = ParseMapperNumber(values.mapperText);
    if (!mapper) return refuse(kStrInputMapperNumber, nullptr);

    // Both inputs are open and measured before anything is written.
    FileStream prg(values.prgPath, "rb");
    // A negative size counts as an unreadable input.
    if (!prg.IsOpen() || prg.Size() < 0) return refuse(kStrCouldNotOpenFile, &values.prgPath);
    std::unique_ptr<FileStream> chr;
    if (!values.chrPath.empty()) {
        chr = std::make_unique<FileStream>(values.chrPath, "rb");
        if (!chr->IsOpen() || chr->Size() < 0) return refuse(kStrCouldNotOpenFile, &values.chrPath);
    }
    const uint64_t prgLength = static_cast<uint64_t>(prg.Size());
    // Without a character file the length is 0, so the header counts no character banks.
    const uint64_t chrLength = chr ? static_cast<uint64_t>(chr->Size()) : 0;
    const ImageHeader header = BuildInesHeader(prgLength, chrLength, *mapper, values);

    // Lengths are not checked: a file that is not a whole number of banks is
    // copied whole while the header counts its whole banks.
    const std::string* unreadable = nullptr;
    // The lambda fails on any short write or failed copy; unreadable is set only when the read
    // side failed.
    AtomicResult written = WriteFileAtomically(values.outputPath, [&](Stream& out) {
        bool readFailed = false;
        if (out.Write(header.data(), header.size()) != header.size()) return false;
        if (!CopyStream(prg, out, prgLength, &readFailed)) {
            if (readFailed) unreadable = &values.prgPath;
            return false;
        }
        if (chr && !CopyStream(*chr, out, chrLength, &readFailed)) {
            if (readFailed) unreadable = &values.chrPath;
            return false;
        }
        return true;
    });
    // A failed read names the input file instead of the general save failure.
    if (written == AtomicResult::Failed && unreadable) return refuse(kStrCouldNotOpenFile, unreadable);
    // ReportAtomicResult shows the message for every result except Written.
    if (!ReportAtomicResult(host, written, values.outputPath)) return CreateNesResult::Refused;

    // The caller's opener is used when given; otherwise OpenGame is called with options.
    bool opened = open ? open(values.outputPath) : OpenGame(console, values.outputPath, options);
    // The image stays written even when it cannot be opened.
    if (!opened) return CreateNesResult::Written;
    console.machine.RunState = 1;
    return CreateNesResult::Opened;
}

}  // namespace korvanta
