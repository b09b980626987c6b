#pragma once
// The ordered playlist of a list-kind window. The order of the items is the
// playing order, the order of the item list view and the order in the project
// files. Each item is held by its own allocation, so a reference to an item
// stays valid while the item is in the list, whatever is added, removed or
// moved around it. Removing an item releases it with its stream.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace core {

template <class Item>
class Playlist {
  public:
    Playlist() = default;
    Playlist(Playlist&&) noexcept = default;
    Playlist& operator=(Playlist&&) noexcept = default;

    // A list holding equal items in the same order; what a list holds, not
    // where it holds it.
    bool operator==(const Playlist& other) const {
        return std::equal(items_.begin(), items_.end(), other.items_.begin(), other.items_.end(),
                          [](const auto& a, const auto& b) { return *a == *b; });
    }

    // A list of copies of the items, in the same order.
    Playlist Copy() const {
        Playlist copy;
        copy.items_.reserve(items_.size());
        for (const auto& item : items_) copy.items_.push_back(std::make_unique<Item>(*item));
        return copy;
    }

    bool Empty() const { return items_.empty(); }
    size_t Size() const { return items_.size(); }

    // The items in playing order, for walking: for (const auto& item : list.Items()).
    const std::vector<std::unique_ptr<Item>>& Items() const { return items_; }

    // The list owns its items; a const list still hands them out for editing, as
    // the window record does.
    Item& At(size_t index) const { return *items_.at(index); }

    // The first item (the head of the list), null when the list is empty.
    Item* First() const { return items_.empty() ? nullptr : items_.front().get(); }

    // The item after `item`, null after the last or when `item` is not in the list.
    Item* Next(const Item& item) const {
        const auto index = IndexOf(item);
        return index && *index + 1 < items_.size() ? items_[*index + 1].get() : nullptr;
    }

    std::optional<size_t> IndexOf(const Item& item) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == &item) return i;
        return std::nullopt;
    }

    // Appends at the end and returns the item in its place.
    Item& Append(Item item) { return Append(std::make_unique<Item>(std::move(item))); }
    Item& Append(std::unique_ptr<Item> item) {
        items_.push_back(std::move(item));
        return *items_.back();
    }

    // Releases the item; false when it is not in the list.
    bool Remove(const Item& item) {
        const auto index = IndexOf(item);
        if (!index) return false;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*index));
        return true;
    }

    // Swaps the item with the one before it; false (nothing moved) for the first.
    bool MoveUp(const Item& item) {
        const auto index = IndexOf(item);
        if (!index || *index == 0) return false;
        std::swap(items_[*index], items_[*index - 1]);
        return true;
    }

    // Swaps the item with the one after it; false (nothing moved) for the last.
    bool MoveDown(const Item& item) {
        const auto index = IndexOf(item);
        if (!index || *index + 1 >= items_.size()) return false;
        std::swap(items_[*index], items_[*index + 1]);
        return true;
    }

  private:
    std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace core
