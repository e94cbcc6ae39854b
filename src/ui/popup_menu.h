// The right-click popup menu's items: up to 20, added by the expansion-port
// devices (the data recorder's tape items). Ids start at 1 and count up;
// once the menu is empty again the next id is 1.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace korvanta {

class PopupMenuRegistry {
public:
    static constexpr size_t kMaxItems = 20;

    struct Item {
        int id = 0;
        uint32_t textId = 0;  // string-table text
        std::function<void()> handler;
    };

    // The new item's id, or -1 when the menu is full.
    int Add(uint32_t textId, std::function<void()> handler);
    // Unknown ids are ignored; the other items keep their order.
    void Remove(int id);
    // Runs the item's handler; false for an unknown id.
    bool Choose(int id);
    const std::vector<Item>& Items() const { return items_; }

private:
    std::vector<Item> items_;
    int nextId_ = 1;
};

}  // namespace korvanta
