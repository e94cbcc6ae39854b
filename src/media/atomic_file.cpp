/*
 * Implements AtomicFile, the helpers WriteFileAtomically and ReportAtomicResult, and FileLock.
 * Open resolves the target and creates a temporary beside it. Commit closes the stream and puts
 * the temporary in place, and Abandon removes the temporary. A non-empty temporary_ marks a file
 * on disk that the object still owns. FileLock retries an exclusive creation of the ".lock" file
 * until it succeeds, takes over a stale lock, or reaches its deadline.
 */
#include "media/atomic_file.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "text/strings.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;

// This is the pause between attempts while another program holds the lock.
constexpr auto kLockPoll = std::chrono::milliseconds(10);

bool Exists(const std::string& path) {
    std::error_code error;
    // symlink_status makes a dangling link count as present; an error gives a status that counts
    // as absent.
    return fs::exists(fs::symlink_status(PathOf(path), error));
}

// Creates `path` exclusively: false when it already exists or cannot be made.
bool CreateExclusively(const std::string& path) {
    // The "x" mode fails when the file already exists, so exactly one creator succeeds.
    FileStream file(path, "wbx");
    return file.IsOpen() && file.Close();
}

}  // namespace

AtomicResult AtomicFile::Open(const std::string& path) {
    // An earlier temporary is removed before a new Open starts.
    Abandon();
    AtomicResult result = ReplacementTarget(path, target_);
    std::FILE* file = nullptr;
    // Each step runs only after Written, and the first other result is returned.
    if (result == AtomicResult::Written) result = CreateTemporary(target_, temporary_, file);
    if (result == AtomicResult::Written) out_ = std::make_unique<FileStream>(file);
    return result;
}

AtomicResult AtomicFile::Commit() {
    if (!out_) return AtomicResult::Failed;
    bool closed = out_->Close();
    // The stream is released whether or not the close worked.
    out_.reset();
    if (!closed) {
        // Because temporary_ is still set here, Abandon deletes the temporary.
        Abandon();
        return AtomicResult::Failed;
    }
    AtomicResult result = PutInPlace(temporary_, target_);
    // temporary_ is cleared so that the destructor's Abandon never removes the file that was just
    // put in place.
    temporary_.clear();
    return result;
}

void AtomicFile::Abandon() {
    out_.reset();
    if (temporary_.empty()) return;
    std::error_code error;
    fs::remove(PathOf(temporary_), error);
    temporary_.clear();
}

AtomicResult WriteFileAtomically(const std::string& path, const std::function<bool(Stream& out)>& write) {
    AtomicFile file;
    AtomicResult opened = file.Open(path);
    if (opened != AtomicResult::Written) return opened;
    if (!write(file.Out())) {
        // The temporary is removed so the target stays as it was.
        file.Abandon();
        return AtomicResult::Failed;
    }
    return file.Commit();
}

bool ReportAtomicResult(Host& host, AtomicResult result, const std::string& path) {
    switch (result) {
        case AtomicResult::Written: return true;
        case AtomicResult::NoTemporaryName: ShowStringMessage(host, MessageKind::Error, kStrCannotCreateTemporary); break;
        case AtomicResult::CannotCreate:
            ShowStringMessage(host, MessageKind::Error, kStrCouldNotOpenFile, path.c_str());
            break;
        case AtomicResult::Failed: ShowStringMessage(host, MessageKind::Error, kStrSaveFailure); break;
    }
    return false;
}

FileLock::FileLock(const std::string& path, uint32_t waitMs, uint32_t staleMs) : lockPath_(path + ".lock") {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // This counts failed creations where no lock was found afterwards; on the fourth such failure
    // the constructor gives up, with neither held_ nor busy_ set.
    int vanished = 0;
    for (;;) {
        if (CreateExclusively(lockPath_)) {
            held_ = true;
            return;
        }
        // A lock that is not there after a failed creation was either just
        // released (try again) or cannot be made at all (a folder that is
        // missing or not writable): that is no contention, and the save
        // itself fails with its own message.
        if (!Exists(lockPath_)) {
            if (++vanished > 3) return;
            continue;
        }
        std::error_code error;
        auto written = fs::last_write_time(PathOf(lockPath_), error);
        // A lock is stale when its modification time is more than staleMs old; if the time cannot
        // be read, the lock is treated as live.
        if (!error && fs::file_time_type::clock::now() - written > std::chrono::milliseconds(staleMs)) {
            fs::remove(PathOf(lockPath_), error);
            // Control retries at once, without sleeping or checking the deadline.
            continue;
        }
        // The deadline is checked only while a live lock exists.
        if (std::chrono::steady_clock::now() >= deadline) {
            busy_ = true;
            return;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
}

FileLock::~FileLock() {
    // Only a lock this object created is removed, so another program's lock is never deleted here.
    if (!held_) return;
    std::error_code error;
    fs::remove(PathOf(lockPath_), error);
}

}  // namespace korvanta
