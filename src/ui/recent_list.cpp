#include "ui/recent_list.h"

#include <algorithm>

namespace korvanta {

void AddRecent(std::array<std::string, 4>& list, std::string_view path) {
    if (path.empty()) return;
    auto same = std::find(list.begin(), list.end(), path);
    // Removing the equal entry leaves a free slot at the end to shift into.
    auto last = same != list.end() ? same : list.end() - 1;
    std::move_backward(list.begin(), last, last + 1);
    list[0] = std::string(path);
}

}  // namespace korvanta
