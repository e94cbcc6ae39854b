// The private-profile reader and writer.
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

#include "settings/settings.h"

#include "host/file_replace.h"

namespace korvanta {
namespace {

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r";
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Names match without regard to ASCII case, as the system's reader does.
char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = UpperChar(c);
    return upper;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    return true;
}

// FNV-1a over the upper-case section name, a separator and the key; the
// section's part is worked out once per section.
uint32_t HashOn(uint32_t hash, std::string_view text) {
    for (char c : text) hash = (hash ^ static_cast<uint8_t>(UpperChar(c))) * 16777619u;
    return hash;
}

uint32_t SectionHash(std::string_view section) { return HashOn(HashOn(2166136261u, section), "]"); }

uint32_t KeyHash(std::string_view section, std::string_view key) { return HashOn(SectionHash(section), key); }

// A stable radix sort by hash, a byte at a time: four passes straight
// through memory, where inserting millions of keys into a hash table would
// miss the cache on nearly every one.
template <typename Entry>
void SortByHash(std::vector<Entry>& entries) {
    std::vector<Entry> other(entries.size());
    for (int shift = 0; shift < 32; shift += 8) {
        std::array<size_t, 257> offsets{};
        for (const Entry& e : entries) ++offsets[((e.hash >> shift) & 0xFF) + 1];
        for (size_t i = 1; i < offsets.size(); ++i) offsets[i] += offsets[i - 1];
        for (const Entry& e : entries) other[offsets[(e.hash >> shift) & 0xFF]++] = e;
        entries.swap(other);
    }
}

// "[name]"; a line without the closing bracket is no header.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

struct KeyValue {
    std::string_view key, value;
};

std::optional<KeyValue> KeyLine(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '[') return std::nullopt;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return KeyValue{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Leading sign and decimal digits; the value wraps at 32 bits as the
// system's conversion does.
int32_t ParseInt(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace

ProfileFile::ProfileFile(std::filesystem::path path) : path_(std::move(path)) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path_, error);
    if (!std::filesystem::exists(status)) return;
    existed_ = true;
    // Anything but a regular file (a folder, a pipe that would wait for a
    // writer, a device) is not opened.
    if (!std::filesystem::is_regular_file(status)) {
        unreadable_ = true;
        return;
    }
    std::ifstream in(path_, std::ios::binary);
    std::string text;
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path_, sizeError);
    if (in && !sizeError) {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        text.resize(static_cast<size_t>(in.gcount()));
    }
    if (!in.is_open() || in.bad() || sizeError) {
        unreadable_ = true;
        return;
    }
    SetText(std::move(text));
}

void ProfileFile::SetText(std::string_view text) { SetText(std::string(text)); }

void ProfileFile::SetText(std::string&& text) {
    text_ = std::move(text);
    sections_.clear();
    firstSection_.clear();
    keys_.clear();
    addedKeys_.clear();
    replaced_.clear();
    added_.clear();
    textSections_ = 0;
    if (text_.find("\r\n") != std::string::npos)
        newline_ = "\r\n";
    else if (text_.find('\n') != std::string::npos)
        newline_ = "\n";
    if (!text_.empty() && text_.back() != '\n') text_ += newline_;
    uint32_t sectionHash = 0;
    for (uint32_t start = 0; start < text_.size();) {
        const uint32_t line = start;
        start = static_cast<uint32_t>(text_.find('\n', start) + 1);
        std::string_view content(text_.data() + line, start - 1 - line);
        if (auto name = SectionName(content)) {
            AddSection(line, start, *name);
            sectionHash = SectionHash(*name);
            continue;
        }
        // Keys before the first section belong to none.
        if (sections_.empty()) continue;
        auto entry = KeyLine(content);
        if (!entry) continue;
        sections_.back().keysEnd = start;
        keys_.push_back({HashOn(sectionHash, entry->key), line});
    }
    SortByHash(keys_);
    textSections_ = static_cast<uint32_t>(sections_.size());
}

void ProfileFile::AddSection(uint32_t header, uint32_t keysEnd, std::string_view name) {
    firstSection_.emplace(Upper(name), static_cast<uint32_t>(sections_.size()));
    sections_.push_back({header, keysEnd});
}

std::string_view ProfileFile::Line(uint32_t line) const {
    if (line & kAdded) return added_[line & ~kAdded].text;
    if (!replaced_.empty())
        if (auto it = replaced_.find(line); it != replaced_.end()) return it->second;
    std::string_view rest = std::string_view(text_).substr(line);
    rest = rest.substr(0, rest.find('\n'));
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    return rest;
}

uint32_t ProfileFile::SectionOf(uint32_t line) const {
    if (line & kAdded) return added_[line & ~kAdded].section;
    // The text's sections come first, in file order: the last one whose
    // header is before the line.
    auto after = std::upper_bound(sections_.begin(), sections_.begin() + static_cast<std::ptrdiff_t>(textSections_),
                                  line, [](uint32_t value, const Section& section) { return value < section.header; });
    return static_cast<uint32_t>(after - sections_.begin() - 1);
}

std::string ProfileFile::Text() const {
    // Added keys go after their section's last key line, in the order they
    // were added; added sections go at the end with their keys.
    std::vector<std::pair<uint32_t, uint32_t>> insertions;  // offset in the text, added line
    for (uint32_t i = 0; i < added_.size(); ++i)
        if (added_[i].section < textSections_) insertions.push_back({sections_[added_[i].section].keysEnd, i});
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<uint32_t> changed;
    changed.reserve(replaced_.size());
    for (const auto& entry : replaced_) changed.push_back(entry.first);
    std::sort(changed.begin(), changed.end());

    std::string text;
    text.reserve(text_.size() + 64 * (added_.size() + replaced_.size()));
    size_t at = 0, nextInsertion = 0;
    auto copyTo = [&](size_t end) {
        for (; nextInsertion < insertions.size() && insertions[nextInsertion].first <= end; ++nextInsertion) {
            text.append(text_, at, insertions[nextInsertion].first - at);
            at = insertions[nextInsertion].first;
            text += added_[insertions[nextInsertion].second].text;
            text += newline_;
        }
        text.append(text_, at, end - at);
        at = end;
    };
    for (uint32_t line : changed) {
        copyTo(line);
        text += replaced_.at(line);
        // The changed line keeps its own line end.
        size_t end = text_.find('\n', line);
        at = end > line && text_[end - 1] == '\r' ? end - 1 : end;
    }
    copyTo(text_.size());
    for (uint32_t section = textSections_; section < sections_.size(); ++section)
        for (const AddedLine& line : added_)
            if (line.section == section) {
                text += line.text;
                text += newline_;
            }
    return text;
}

bool ProfileFile::Save() const {
    // A file that could not be read is never replaced by defaults.
    if (path_.empty() || unreadable_) return false;
    std::error_code error;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), error);
    // Written whole under a temporary of its own and put in place, like every
    // other file: a full disk, a read-only file or a second program saving at
    // the same moment never leaves a truncated or empty settings file.
    return ReplaceFile(Utf8Of(path_), Text()) == AtomicResult::Written;
}

const ProfileFile::KeySlot* ProfileFile::PlaceOf(std::string_view section, std::string_view key) const {
    section = Trim(section);
    key = Trim(key);
    const uint32_t hash = KeyHash(section, key);
    auto matches = [&](const KeySlot& slot) {
        return slot.hash == hash && EqualsNoCase(KeyLine(Line(slot.line))->key, key) &&
               EqualsNoCase(*SectionName(Line(sections_[SectionOf(slot.line)].header)), section);
    };
    auto first = std::lower_bound(keys_.begin(), keys_.end(), hash,
                                  [](const KeySlot& slot, uint32_t value) { return slot.hash < value; });
    for (auto it = first; it != keys_.end() && it->hash == hash; ++it)
        if (matches(*it)) return &*it;
    for (const KeySlot& slot : addedKeys_)
        if (matches(slot)) return &slot;
    return nullptr;
}

std::optional<std::string> ProfileFile::Find(std::string_view section, std::string_view key) const {
    const KeySlot* place = PlaceOf(section, key);
    if (!place) return std::nullopt;
    return std::string(Unquote(KeyLine(Line(place->line))->value));
}

int32_t ProfileFile::GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const {
    std::optional<std::string> value = Find(section, key);
    if (!value || value->empty()) return defaultValue;
    return ParseInt(*value);
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   size_t bufferSize) const {
    std::optional<std::string> value = Find(section, key);
    std::string text = value ? *value : std::string(defaultValue);
    if (bufferSize == 0) return {};
    if (text.size() > bufferSize - 1) text.resize(bufferSize - 1);
    return text;
}

void ProfileFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    // A line break would split the entry into lines of its own.
    value = value.substr(0, value.find_first_of("\r\n"));
    std::string line = std::string(key) + "=" + std::string(value);
    if (const KeySlot* place = PlaceOf(section, key)) {
        if (place->line & kAdded)
            added_[place->line & ~kAdded].text = std::move(line);
        else
            replaced_[place->line] = std::move(line);
        return;
    }
    uint32_t sectionIndex;
    if (auto first = firstSection_.find(Upper(Trim(section))); first != firstSection_.end()) {
        sectionIndex = first->second;
    } else {
        // A new section at the end of the text: its header is an added line.
        sectionIndex = static_cast<uint32_t>(sections_.size());
        added_.push_back({sectionIndex, "[" + std::string(section) + "]"});
        AddSection(kAdded | static_cast<uint32_t>(added_.size() - 1), 0, Trim(section));
    }
    added_.push_back({sectionIndex, std::move(line)});
    addedKeys_.push_back({KeyHash(Trim(section), Trim(key)), kAdded | static_cast<uint32_t>(added_.size() - 1)});
}

void ProfileFile::SetInt(std::string_view section, std::string_view key, int32_t value) {
    SetString(section, key, std::to_string(value));
}

}  // namespace korvanta
