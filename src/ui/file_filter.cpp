/*
 * Turns the string-table filter text into named pattern lists, tests file names against them and
 * adds a default extension to saved names. ParseFileFilter splits the text on "~" into alternating
 * name and pattern fields, then each pattern field on ";". FilterMatches understands only "*",
 * "*.*" and "*" followed by a literal suffix.
 */
#include "ui/file_filter.h"

#include <algorithm>
#include <cctype>

namespace korvanta {
namespace {

// Lengths must be equal; the bytes are then compared through tolower.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Both separators count, so "dir/a.nes" and "dir\a.nes" give the index after the last one, and a
// plain name gives 0.
size_t NameStart(std::string_view path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? 0 : cut + 1;
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view text) {
    std::vector<FileFilter> filters;
    std::vector<std::string_view> parts;
    // A trailing "~" adds no empty part, since the loop ends once start reaches the size; "A~*.a~"
    // gives two parts.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('~', start);
        if (end == std::string_view::npos) end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Parts are taken in pairs, so an odd last part, a name without patterns, is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter filter{std::string(parts[i]), {}};
        std::string_view patterns = parts[i + 1];
        for (size_t start = 0; start < patterns.size();) {
            size_t end = patterns.find(';', start);
            if (end == std::string_view::npos) end = patterns.size();
            // Empty pieces from ";;" or a trailing ";" are skipped.
            if (end > start) filter.patterns.emplace_back(patterns.substr(start, end - start));
            start = end + 1;
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

bool FilterMatches(const FileFilter& filter, std::string_view fileName) {
    for (const std::string& pattern : filter.patterns) {
        if (pattern == "*" || pattern == "*.*") return true;
        // Any other pattern counts only as "*" plus a suffix compared with the name's end
        // regardless of case, so "*.nes" fits "Game.NES"; patterns without a leading "*" never
        // match.
        if (pattern.size() < 2 || pattern[0] != '*') continue;
        std::string_view suffix = std::string_view(pattern).substr(1);
        if (fileName.size() >= suffix.size() && EqualNoCase(fileName.substr(fileName.size() - suffix.size()), suffix))
            return true;
    }
    return false;
}

std::string WithDefaultExtension(std::string_view path, std::string_view extension) {
    std::string_view name = path.substr(NameStart(path));
    // A name with a dot anywhere, an empty name (the path ends in a separator) or an empty
    // extension leaves the path unchanged.
    if (name.empty() || extension.empty() || name.find('.') != std::string_view::npos) return std::string(path);
    return std::string(path) + "." + std::string(extension);
}

}  // namespace korvanta
