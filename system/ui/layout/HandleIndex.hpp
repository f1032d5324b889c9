// Where a holder (a solver, an engine) keeps each handle it holds. The first holder of a handle
// writes the position into the handle's own state, which its caller reads anyway: a lookup
// then costs no further memory access. A handle that another holder claimed already is found
// through a flat index instead (a variable in both a tree's solver and a fitting solve).
#pragma once

#include "system/ui/layout/PointerIndex.hpp"

#include <cstdint>

namespace sys::ui::layout::detail {

/// The slot a handle's state keeps for its first holder. A copied state is a new handle that
/// nothing holds yet: copies start empty.
struct HolderSlot {
    HolderSlot() = default;
    HolderSlot(const HolderSlot&) {}
    HolderSlot& operator=(const HolderSlot&) { return *this; }

    const void* holder = nullptr;
    std::uint32_t position = 0;
};

class HandleIndex {
public:
    static constexpr std::uint32_t none = PointerIndex::none;

    explicit HandleIndex(const void* holder)
        : holder_(holder) {}

    std::uint32_t find(const void* key, const HolderSlot& slot) const {
        return slot.holder == holder_ ? slot.position : others_.find(key);
    }

    /// Records a handle not held yet.
    void insert(const void* key, HolderSlot& slot, std::uint32_t position) {
        if (slot.holder == nullptr) {
            slot.holder = holder_;
            slot.position = position;
        } else {
            others_.assign(key, position);
        }
    }

    /// Moves a held handle to another position.
    void move(const void* key, HolderSlot& slot, std::uint32_t position) {
        if (slot.holder == holder_) {
            slot.position = position;
        } else {
            others_.assign(key, position);
        }
    }

    void erase(const void* key, HolderSlot& slot) {
        if (slot.holder == holder_) {
            slot.holder = nullptr;
        } else {
            others_.erase(key);
        }
    }

private:
    const void* holder_;
    PointerIndex others_;
};

} // namespace sys::ui::layout::detail
