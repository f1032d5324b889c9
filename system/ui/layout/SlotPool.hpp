// Slots numbered densely for records that only some symbols have (a row, an objective
// coefficient): a symbol keeps the number of its slot, and a released slot is reused first.
#pragma once

#include "system/ui/layout/ChunkedVector.hpp"

#include <cstdint>
#include <vector>

namespace sys::ui::layout::detail {

/// The slot number of a record a symbol does not have.
inline constexpr std::uint32_t noSlot = UINT32_MAX;

template <class T>
class SlotPool {
public:
    /// A slot holding a default `T`.
    std::uint32_t acquire() {
        if (!free_.empty()) {
            const std::uint32_t slot = free_.back();
            free_.pop_back();
            return slot;
        }
        items_.emplace_back();
        return static_cast<std::uint32_t>(items_.size() - 1);
    }

    /// Resets the slot's record, which frees what it holds, and keeps the slot for reuse.
    void release(std::uint32_t slot) {
        items_[slot] = T{};
        free_.push_back(slot);
    }

    T& operator[](std::uint32_t slot) { return items_[slot]; }
    const T& operator[](std::uint32_t slot) const { return items_[slot]; }

    template <class Visit>
    void forEachSlot(Visit visit) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            visit(items_[i]);
        }
    }

private:
    ChunkedVector<T> items_;
    std::vector<std::uint32_t> free_;
};

} // namespace sys::ui::layout::detail
