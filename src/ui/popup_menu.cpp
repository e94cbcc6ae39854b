/*
 * Keeps the popup items in insertion order. Ids are handed out by Add, and Choose finds an item by
 * id and runs its handler.
 */
#include "ui/popup_menu.h"

#include <algorithm>

namespace korvanta {

int PopupMenuRegistry::Add(uint32_t textId, std::function<void()> handler) {
    if (items_.size() >= kMaxItems) return -1;
    // Ids restart at 1 only when the list is empty, so ids of items that are still present are
    // never reused.
    if (items_.empty()) nextId_ = 1;
    items_.push_back({nextId_, textId, std::move(handler)});
    return nextId_++;
}

void PopupMenuRegistry::Remove(int id) {
    std::erase_if(items_, [id](const Item& item) { return item.id == id; });
}

bool PopupMenuRegistry::Choose(int id) {
    auto it = std::find_if(items_.begin(), items_.end(), [id](const Item& item) { return item.id == id; });
    if (it == items_.end()) return false;
    // The handler may remove items (Stop Tape does), so run a copy.
    std::function<void()> handler = it->handler;
    if (handler) handler();
    return true;
}

}  // namespace korvanta
