/*
 * Implements whole-file replacement. ReplaceFile resolves the real target with ReplacementTarget,
 * creates an exclusive numbered temporary beside it with CreateTemporary, then writes and closes
 * that temporary. Only after that does PutInPlace rename it over the target. Any failure once the
 * temporary exists removes it, so the target is either untouched or fully replaced. Paths pass
 * between UTF-8 strings and the file system's path type through PathOf and Utf8Of.
 */
#include "host/file_replace.h"

#include <chrono>
#include <system_error>

namespace korvanta {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxTemporaryNumber = 999;

bool Exists(const fs::path& path) {
    std::error_code error;
    // symlink_status makes a dangling link count as existing, so a temporary name held by a broken
    // link is not treated as free.
    return fs::exists(fs::symlink_status(path, error));
}

// "NAME.N" with N from 1 to 999 and no leading zero: one of NAME's temporaries.
bool IsTemporaryOf(const std::string& name, const std::string& base) {
    if (name.size() < base.size() + 2 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return false;
    std::string_view number = std::string_view(name).substr(base.size() + 1);
    // The size check before guarantees at least one digit, so number[0] is in range. For base
    // "a.sav", "a.sav.12" matches, but "a.sav.012" and "a.sav.1000" do not.
    if (number.size() > 3 || number[0] == '0') return false;
    for (char c : number)
        if (c < '0' || c > '9') return false;
    return true;
}

void RemoveLeftovers(const std::string& target) {
    fs::path path = PathOf(target);
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const std::string base = Utf8Of(path.filename());
    if (base.empty()) return;
    // Only temporaries last written more than kLeftoverSeconds ago are removed, so one that
    // another program is still writing is left alone.
    const auto oldest = fs::file_time_type::clock::now() - std::chrono::seconds(kLeftoverSeconds);
    std::error_code error;
    // An iteration error ends the scan quietly; removing leftovers never makes the replacement
    // itself fail.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!IsTemporaryOf(Utf8Of(it->path().filename()), base)) continue;
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || entryError) continue;
        auto written = fs::last_write_time(it->path(), entryError);
        if (!entryError && written < oldest) fs::remove(it->path(), entryError);
    }
}

}  // namespace

fs::path PathOf(const std::string& utf8) {
    // Going through char8_t makes the bytes read as UTF-8 rather than in the narrow native
    // encoding.
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    fs::path native = PathOf(path);
    std::error_code error;
    fs::file_status status = fs::status(native, error);
    // When the status cannot be read, the path is taken as absent and fopen decides for itself.
    if (fs::exists(status) && !fs::is_regular_file(status)) return nullptr;
#ifdef _WIN32
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(native.c_str(), wideMode.c_str());
#else
    return std::fopen(native.c_str(), mode);
#endif
}

bool IsMarkedReadOnly(const std::string& path) {
    std::error_code error;
    fs::file_status status = fs::status(PathOf(path), error);
    return !error && fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

AtomicResult ReplacementTarget(const std::string& path, std::string& target) {
    std::error_code error;
    target = path;
    fs::path native = PathOf(path);
    if (fs::is_symlink(fs::symlink_status(native, error))) {
        // weakly_canonical follows the whole chain of links, even when the final file does not
        // exist yet.
        target = Utf8Of(fs::weakly_canonical(native, error));
        if (error) return AtomicResult::CannotCreate;
    }
    fs::file_status status = fs::status(PathOf(target), error);
    if (fs::exists(status) && (!fs::is_regular_file(status) || IsMarkedReadOnly(target)))
        return AtomicResult::CannotCreate;
    return AtomicResult::Written;
}

AtomicResult CreateTemporary(const std::string& target, std::string& temporary, std::FILE*& file) {
    RemoveLeftovers(target);
    for (int n = 1; n <= kMaxTemporaryNumber; ++n) {
        std::string candidate = target + "." + std::to_string(n);
        // Exclusive creation: two programs writing at once never share one.
        // A name whose holder put it in place between the try and the look
        // is free again and tried once more; only a name that cannot be
        // created while nobody has it means the folder takes no files.
        for (int attempt = 0;; ++attempt) {
            // The "x" mode fails when the name already exists, which gives the exclusive creation.
            file = OpenFile(candidate, "wbx");
            if (file) {
                temporary = std::move(candidate);
                return AtomicResult::Written;
            }
            // An existing name moves on to the next number. A name that stays absent after three
            // failed tries means the folder takes no files.
            if (Exists(PathOf(candidate))) break;
            if (attempt == 2) return AtomicResult::CannotCreate;
        }
    }
    return AtomicResult::NoTemporaryName;
}

AtomicResult PutInPlace(const std::string& temporary, const std::string& target) {
    std::error_code error;
    const fs::path from = PathOf(temporary), to = PathOf(target);
    fs::file_status old = fs::status(to, error);
    // The target's permissions are copied before the rename, so the new file keeps them. A failure
    // here is cleared and does not stop the rename.
    if (!error && fs::exists(old)) fs::permissions(from, old.permissions(), error);
    error.clear();
    fs::rename(from, to, error);
    if (!error) return AtomicResult::Written;
    fs::remove(from, error);
    return AtomicResult::Failed;
}

AtomicResult ReplaceFile(const std::string& path, std::string_view bytes) {
    std::string target, temporary;
    AtomicResult result = ReplacementTarget(path, target);
    std::FILE* file = nullptr;
    if (result == AtomicResult::Written) result = CreateTemporary(target, temporary, file);
    if (result != AtomicResult::Written) return result;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even when fwrite failed, so the handle is always released, and its own error,
    // for example from flushing buffered data, also fails the write.
    written = std::fclose(file) == 0 && written;
    if (!written) {
        std::error_code error;
        fs::remove(PathOf(temporary), error);
        return AtomicResult::Failed;
    }
    return PutInPlace(temporary, target);
}

}  // namespace korvanta
