#include "system/ui/SubviewList.hpp"

#include "system/ui/View.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sys::ui {

const std::shared_ptr<View>& SubviewList::at(std::size_t index) const {
    if (index >= size()) {
        throw std::out_of_range("subview index " + std::to_string(index) + " of " +
                                std::to_string(size()));
    }
    return (*this)[index];
}

std::size_t SubviewList::indexOf(const View& subview) const {
    return subview.slotInSuperview_ - first_;
}

void SubviewList::place(std::uint32_t slot, std::shared_ptr<View> view) {
    view->slotInSuperview_ = slot;
    slots_[slot] = std::move(view);
}

void SubviewList::insert(std::size_t index, std::shared_ptr<View> view) {
    const std::size_t before = index;
    const std::size_t after = size() - index;
    if (before < after) {
        // The views before it move one slot towards the front.
        if (first_ == 0) {
            grow(true);
        }
        for (std::uint32_t slot = first_; slot < first_ + before; ++slot) {
            place(slot - 1, std::move(slots_[slot]));
        }
        --first_;
    } else {
        // The views after it move one slot towards the back.
        if (end_ == capacity_) {
            grow(false);
        }
        for (std::uint32_t slot = end_; slot > first_ + before; --slot) {
            place(slot, std::move(slots_[slot - 1]));
        }
        ++end_;
    }
    place(static_cast<std::uint32_t>(first_ + before), std::move(view));
}

std::shared_ptr<View> SubviewList::erase(std::size_t index) {
    const auto at = static_cast<std::uint32_t>(first_ + index);
    std::shared_ptr<View> removed = std::move(slots_[at]);
    if (index < size() - 1 - index) {
        for (std::uint32_t slot = at; slot > first_; --slot) {
            place(slot, std::move(slots_[slot - 1]));
        }
        ++first_;
    } else {
        for (std::uint32_t slot = at; slot + 1 < end_; ++slot) {
            place(slot, std::move(slots_[slot + 1]));
        }
        --end_;
    }
    return removed;
}

void SubviewList::grow(bool atFront) {
    // The side that ran out gets as much room as there are views (at least one); the other
    // keeps what it had. A list only ever added to at the back grows as a vector does.
    const std::uint32_t count = end_ - first_;
    const std::uint32_t added = std::max<std::uint32_t>(count, 1);
    const std::uint32_t front = atFront ? added : first_;
    const std::uint32_t back = atFront ? capacity_ - end_ : added;
    const std::uint32_t capacity = front + count + back;
    auto slots = std::make_unique<std::shared_ptr<View>[]>(capacity);
    for (std::uint32_t i = 0; i < count; ++i) {
        slots[front + i] = std::move(slots_[first_ + i]);
    }
    slots_ = std::move(slots);
    capacity_ = capacity;
    if (front != first_) {
        for (std::uint32_t i = 0; i < count; ++i) {
            slots_[front + i]->slotInSuperview_ = front + i;
        }
    }
    first_ = front;
    end_ = front + count;
}

} // namespace sys::ui
