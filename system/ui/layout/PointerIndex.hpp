// An index from addresses to positions in a vector: open addressing with linear probing in one
// flat table, so a lookup reads one or two neighbouring slots instead of following a node
// pointer per entry. The solver keeps its constraints and variables in vectors and finds them
// by their handles' addresses through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sys::ui::layout::detail {

class PointerIndex {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    std::size_t size() const { return live_; }

    std::uint32_t find(const void* key) const {
        if (slots_.empty()) {
            return none;
        }
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            const Slot& slot = slots_[i];
            if (slot.key == reinterpret_cast<std::uintptr_t>(key)) {
                return slot.value;
            }
            if (slot.key == empty) {
                return none;
            }
        }
    }

    /// Maps `key` to `value`, replacing what it mapped to.
    void assign(const void* key, std::uint32_t value) {
        if (2 * (used_ + 1) > slots_.size()) {
            grow();
        }
        std::size_t reuse = SIZE_MAX;
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            Slot& slot = slots_[i];
            if (slot.key == reinterpret_cast<std::uintptr_t>(key)) {
                slot.value = value;
                return;
            }
            if (slot.key == removed && reuse == SIZE_MAX) {
                reuse = i;
            }
            if (slot.key == empty) {
                if (reuse == SIZE_MAX) {
                    reuse = i;
                    ++used_;
                }
                slots_[reuse] = Slot{reinterpret_cast<std::uintptr_t>(key), value};
                ++live_;
                return;
            }
        }
    }

    void erase(const void* key) {
        if (slots_.empty()) {
            return;
        }
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            Slot& slot = slots_[i];
            if (slot.key == reinterpret_cast<std::uintptr_t>(key)) {
                slot.key = removed;
                --live_;
                return;
            }
            if (slot.key == empty) {
                return;
            }
        }
    }

private:
    // Handles point to heap objects, aligned to at least 8 bytes: 0 and 1 are never keys.
    static constexpr std::uintptr_t empty = 0;
    static constexpr std::uintptr_t removed = 1;
    struct Slot {
        std::uintptr_t key = empty;
        std::uint32_t value = none;
    };

    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(const void* key) const {
        auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((bits >> 3) * 0x9E3779B97F4A7C15ull >> 20) & mask();
    }

    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : (live_ * 4 > old.size() ? old.size() * 2 : old.size()),
                      Slot{});
        used_ = 0;
        live_ = 0;
        for (const Slot& slot : old) {
            if (slot.key != empty && slot.key != removed) {
                assign(reinterpret_cast<const void*>(slot.key), slot.value);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0; // live entries and removed marks
    std::size_t live_ = 0;
};

} // namespace sys::ui::layout::detail
