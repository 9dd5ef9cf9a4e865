// Putting a long list's items in a new order: read in the new order and written one after
// another into room kept from the last time, so that a new order costs the moves of the items
// and no fresh memory.
#pragma once

#include <utility>
#include <vector>

// Item i of the new order is item order[i] of the old one; `order` names every item once.
// `room` is kept by the caller for the next time; it holds nothing between times.
template <typename Item>
void permute(std::vector<Item>& items, const std::vector<int>& order, std::vector<Item>& room)
{
    room.clear();
    room.reserve(items.size());
    for (const int from : order)
        room.push_back(std::move(items[static_cast<std::size_t>(from)]));
    items.swap(room);
    room.clear();
}
