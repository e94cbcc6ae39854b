// Writing a file through a stream so that it is either replaced whole or left
// as it was (the temporaries of host/file_replace.h). A lock file serialises
// the read-modify-write of a file that several programs update in turn.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/file_replace.h"
#include "media/stream.h"

namespace korvanta {

class Host;

// A target being written through its temporary.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile() { Abandon(); }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Checks the target and creates the temporary.
    AtomicResult Open(const std::string& path);
    bool IsOpen() const { return out_ != nullptr; }
    Stream& Out() { return *out_; }
    const std::string& Target() const { return target_; }
    // Hands what was written so far to the system.
    bool Flush() { return out_ && out_->Flush(); }
    // Closes the temporary (its buffered data must reach the disk) and puts
    // it in place of the target; on failure removes it and keeps the target.
    AtomicResult Commit();
    // Closes and removes the temporary; the target stays as it was.
    void Abandon();

private:
    std::string target_;
    std::string temporary_;
    std::unique_ptr<FileStream> out_;
};

// Writes `path` through `write` on an AtomicFile. `write` returning false,
// like any failed write or close, leaves the old file as it was.
AtomicResult WriteFileAtomically(const std::string& path, const std::function<bool(Stream& out)>& write);

// Shows the message of a failed result: no free temporary name "Can't
// create temporary file", a target that cannot be created "Couldn't open
// file.(%s)", a failed write "Save failure". True for Written.
bool ReportAtomicResult(Host& host, AtomicResult result, const std::string& path);

// The lock "%s.lock" beside `path`, created exclusively; a holder that is
// busy is waited for up to `waitMs`, and a lock left older than `staleMs`
// by a program that ended without removing it is taken over. Released (the
// file removed) by the destructor. A lock that cannot be created for another
// reason is neither held nor busy: the write that follows fails on its own.
class FileLock {
public:
    static constexpr uint32_t kDefaultWaitMs = 5000;
    static constexpr uint32_t kDefaultStaleMs = 60000;
    explicit FileLock(const std::string& path, uint32_t waitMs = kDefaultWaitMs, uint32_t staleMs = kDefaultStaleMs);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return held_; }
    // Another program held it for the whole wait.
    bool Busy() const { return busy_; }

private:
    std::string lockPath_;
    bool held_ = false;
    bool busy_ = false;
};

}  // namespace korvanta
