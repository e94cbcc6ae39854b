// The file dialogs' filters: a string-table text of "~"-separated pairs of
// a name and its patterns ("NES file~*.nes;*.nez~"), as the Windows file
// dialogs take them, for a file browser of our own.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace korvanta {

struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;  // "*.nes"; "*.*" or "*" takes every file
};

std::vector<FileFilter> ParseFileFilter(std::string_view text);
// Whether a file name fits one of the patterns (extensions compared without
// regard to case).
bool FilterMatches(const FileFilter& filter, std::string_view fileName);
// A saved file's name: `extension` (without the dot) added when the name
// has none.
std::string WithDefaultExtension(std::string_view path, std::string_view extension);

}  // namespace korvanta
