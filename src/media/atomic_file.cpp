#include "media/atomic_file.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "text/strings.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxTemporaryNumber = 999;
constexpr auto kLockPoll = std::chrono::milliseconds(10);

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Creates `path` exclusively: false when it already exists or cannot be made.
bool CreateExclusively(const std::string& path) {
    FileStream file(path, "wbx");
    return file.IsOpen() && file.Close();
}

}  // namespace

bool IsMarkedReadOnly(const std::string& path) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

AtomicResult AtomicFile::Open(const std::string& path) {
    Abandon();
    std::error_code error;
    target_ = path;
    // A link is followed, so the file it names is replaced, not the link.
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        target_ = fs::weakly_canonical(path, error).string();
        if (error) return AtomicResult::CannotCreate;
    }
    fs::file_status status = fs::status(target_, error);
    if (fs::exists(status) && (!fs::is_regular_file(status) || IsMarkedReadOnly(target_)))
        return AtomicResult::CannotCreate;
    for (int n = 1; n <= kMaxTemporaryNumber; ++n) {
        std::string candidate = target_ + "." + std::to_string(n);
        // Exclusive creation: two programs saving at once never share one.
        auto file = std::make_unique<FileStream>(candidate, "wbx");
        if (file->IsOpen()) {
            temporary_ = candidate;
            out_ = std::move(file);
            return AtomicResult::Written;
        }
        if (!Exists(candidate)) return AtomicResult::CannotCreate;
    }
    return AtomicResult::NoTemporaryName;
}

AtomicResult AtomicFile::Commit() {
    if (!out_) return AtomicResult::Failed;
    bool closed = out_->Close();
    out_.reset();
    std::error_code error;
    if (closed) {
        // The new file keeps the permissions of the one it replaces.
        fs::file_status old = fs::status(target_, error);
        if (!error && fs::exists(old)) fs::permissions(temporary_, old.permissions(), error);
        error.clear();
        fs::rename(temporary_, target_, error);
        if (!error) {
            temporary_.clear();
            return AtomicResult::Written;
        }
    }
    Abandon();
    return AtomicResult::Failed;
}

void AtomicFile::Abandon() {
    out_.reset();
    if (temporary_.empty()) return;
    std::error_code error;
    fs::remove(temporary_, error);
    temporary_.clear();
}

AtomicResult WriteFileAtomically(const std::string& path, const std::function<bool(Stream& out)>& write) {
    AtomicFile file;
    AtomicResult opened = file.Open(path);
    if (opened != AtomicResult::Written) return opened;
    if (!write(file.Out())) {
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
        auto written = fs::last_write_time(lockPath_, error);
        if (!error && fs::file_time_type::clock::now() - written > std::chrono::milliseconds(staleMs)) {
            fs::remove(lockPath_, error);
            continue;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            busy_ = true;
            return;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
}

FileLock::~FileLock() {
    if (!held_) return;
    std::error_code error;
    fs::remove(lockPath_, error);
}

}  // namespace korvanta
