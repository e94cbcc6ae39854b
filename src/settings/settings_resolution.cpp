// "BootReso" and "FullReso": resolutions stored as "%dx%dx%d" and matched
// against the Display's list.
#include <algorithm>
#include <cstdio>

#include "settings/settings.h"

namespace korvanta {
namespace {

// Gives the index of the parsed text in `available`, using Resolution's ==, or -1 when the text
// does not parse or no entry equals it. For example, "640x480x16" equal to the third entry gives
// 2.
int PositionOf(std::string_view text, std::span<const Resolution> available) {
    std::optional<Resolution> wanted = ParseResolution(text);
    if (!wanted) return -1;
    auto it = std::find(available.begin(), available.end(), *wanted);
    return it == available.end() ? -1 : static_cast<int>(it - available.begin());
}

}  // namespace

// sscanf needs a NUL-terminated string, which the view may lack, hence the copy. All three numbers
// must convert or the result is empty, so "640x480" fails. Characters after the third number are
// ignored.
std::optional<Resolution> ParseResolution(std::string_view text) {
    std::string copy(text);
    Resolution r;
    if (std::sscanf(copy.c_str(), "%dx%dx%d", &r.width, &r.height, &r.bitsPerPixel) != 3) return std::nullopt;
    return r;
}

std::string FormatResolution(const Resolution& r) {
    char text[40];
    std::snprintf(text, sizeof text, "%dx%dx%d", r.width, r.height, r.bitsPerPixel);
    return text;
}

// Choice 0 stands for a text that is not in the list, so list entries count from 1: -1 becomes 0,
// and index 2 becomes 3.
int BootResoChoice(std::string_view text, std::span<const Resolution> available) {
    return PositionOf(text, available) + 1;
}

// An unmatched or unparsable text falls back to entry 0 instead of getting a choice of its own.
int FullResoChoice(std::string_view text, std::span<const Resolution> available) {
    return std::max(PositionOf(text, available), 0);
}

// This is the inverse of BootResoChoice: choice 0, or one past the list's end, gives an empty
// text.
std::string BootResoText(int choice, std::span<const Resolution> available) {
    if (choice < 1 || choice > static_cast<int>(available.size())) return {};
    return FormatResolution(available[choice - 1]);
}

std::string FullResoText(int choice, std::span<const Resolution> available) {
    if (choice < 0 || choice >= static_cast<int>(available.size())) return {};
    return FormatResolution(available[choice]);
}

}  // namespace korvanta
