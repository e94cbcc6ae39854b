/*
 * Gives readers and writers one byte-stream interface over a growable vector or a stdio file
 * handle. CopyStream moves a counted run of bytes between any two streams. A memory stream keeps
 * its own position, which may lie past its end. A file stream owns its handle and closes it once.
 */
#include "media/stream.h"

#include "host/file_replace.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace korvanta {

size_t MemoryStream::Read(void* dst, size_t n) {
    // A position seeked past the end reads nothing rather than failing.
    if (pos_ >= Size()) return 0;
    size_t count = std::min(n, static_cast<size_t>(Size() - pos_));
    std::memcpy(dst, data_.data() + pos_, count);
    pos_ += static_cast<int64_t>(count);
    return count;
}

size_t MemoryStream::Write(const void* src, size_t n) {
    size_t pos = static_cast<size_t>(pos_);
    // Only bytes below capacity_ are written, so a short count plays a full disk. A gap before a
    // seeked position is zero-filled by resize: size 4, position 6, two bytes written gives size 8
    // with bytes 4 and 5 zero.
    size_t count = pos >= capacity_ ? 0 : std::min(n, capacity_ - pos);
    if (pos + count > data_.size()) data_.resize(pos + count);
    if (count) std::memcpy(data_.data() + pos, src, count);
    pos_ += static_cast<int64_t>(count);
    return count;
}

bool MemoryStream::Seek(int64_t position) {
    if (position < 0) return false;
    pos_ = position;
    return true;
}

FileStream::FileStream(const std::string& path, const char* mode) : file_(OpenFile(path, mode)) {}

FileStream::~FileStream() { Close(); }

bool FileStream::Close() {
    if (!file_) return true;
    bool ok = std::fclose(file_) == 0;
    // Cleared even when fclose fails, so the destructor never closes the handle twice.
    file_ = nullptr;
    return ok;
}

bool FileStream::Flush() { return file_ && std::fflush(file_) == 0; }

size_t FileStream::Read(void* dst, size_t n) { return file_ ? std::fread(dst, 1, n, file_) : 0; }

size_t FileStream::Write(const void* src, size_t n) {
    if (n == 0) return 0;  // an empty buffer may have no address at all
    return file_ ? std::fwrite(src, 1, n, file_) : 0;
}

int64_t FileStream::Tell() const { return file_ ? static_cast<int64_t>(std::ftell(file_)) : -1; }

bool FileStream::Seek(int64_t position) {
    return file_ && position >= 0 && std::fseek(file_, static_cast<long>(position), SEEK_SET) == 0;
}

int64_t FileStream::Size() const {
    if (!file_) return -1;
    // The size is found by seeking to the end, and then the earlier position is restored.
    long here = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    long size = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return size;
}

bool CopyStream(Stream& in, Stream& out, uint64_t length, bool* readFailed) {
    uint8_t portion[4096];
    for (uint64_t left = length; left > 0;) {
        // Portions are at most 4096 bytes, so 10000 bytes go as 4096, 4096 and 1808.
        size_t n = static_cast<size_t>(std::min<uint64_t>(left, sizeof portion));
        if (in.Read(portion, n) != n) {
            if (readFailed) *readFailed = true;
            return false;
        }
        if (out.Write(portion, n) != n) return false;
        left -= n;
    }
    return true;
}

}  // namespace korvanta
