// Putting a new file in place of an old one whole: the new content goes to a
// temporary "%s.%d" created exclusively in the target's folder, and only a
// temporary whose every write and close succeeded is renamed over the target.
// Saves, movies, screenshots, sound files, Create-NES images and the settings
// file all write this way, so a full disk, a failed write or two programs
// writing at once never leave a truncated or empty file.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace korvanta {

// Why a write did not complete. A target that is marked read-only, or that
// exists but is no regular file (a folder, a device), cannot be created.
enum class AtomicResult { Written, NoTemporaryName, CannotCreate, Failed };

// A UTF-8 path as the file system's path type (the wide form on Windows),
// and back.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// fopen by a UTF-8 path. A path that exists but is no regular file (a
// folder, a pipe that would wait for a writer, a device) is not opened.
std::FILE* OpenFile(const std::string& path, const char* mode);

// The file exists and its owner-write permission is off: the read-only
// attribute, which replacing the file must respect whoever runs the program.
bool IsMarkedReadOnly(const std::string& path);

// A temporary that no program has written to for this long was left by a
// program that ended while writing it.
inline constexpr int kLeftoverSeconds = 60;

// The file that replacing `path` writes: a link is followed, so the file it
// names is replaced and the link stays. CannotCreate for a read-only target
// or one that is no regular file.
AtomicResult ReplacementTarget(const std::string& path, std::string& target);

// Removes the temporaries of `target` that were left behind (untouched for
// kLeftoverSeconds), then creates the first free one exclusively.
AtomicResult CreateTemporary(const std::string& target, std::string& temporary, std::FILE*& file);

// Puts a closed, complete temporary in place of the target, with the
// target's permissions; on failure the temporary is removed and the target
// stays as it was.
AtomicResult PutInPlace(const std::string& temporary, const std::string& target);

// Replaces `path` with `bytes` through a temporary.
AtomicResult ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace korvanta
