// A set of tableau symbols in 8 bytes: up to two held inline, a flat hash set once it grows.
// Most symbols are mentioned by one or two rows, so most sets never allocate; a few, such as a
// size that many views share, are mentioned by thousands. The tableau keeps two sets per
// symbol, so their size is much of what a symbol costs.
//
// The two 32-bit words read: both zero, empty; the first odd, one or two symbols inline (the
// first word holds `2·symbol + 1`, the second `symbol + 1` or zero); else the address of the
// hash set, which is aligned, so its first word is even and not both are zero. Symbols are
// below 2^31.
#pragma once

#include "system/ui/layout/Row.hpp"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace sys::ui::layout::detail {

/// Open addressing with linear probing in one array: a set of thousands takes 8 to 16 bytes a
/// symbol and one block, not a node each.
class FlatSymbolSet {
public:
    FlatSymbolSet(std::initializer_list<Symbol> symbols) {
        for (Symbol symbol : symbols) {
            insert(symbol);
        }
    }

    bool empty() const { return live_ == 0; }

    void insert(Symbol symbol) {
        if (2 * (used_ + 1) > slots_.size()) {
            rehash();
        }
        std::size_t reuse = SIZE_MAX;
        for (std::size_t i = home(symbol);; i = (i + 1) & mask()) {
            const Symbol held = slots_[i];
            if (held == symbol) {
                return;
            }
            if (held == removed && reuse == SIZE_MAX) {
                reuse = i;
            }
            if (held == emptySlot) {
                if (reuse == SIZE_MAX) {
                    reuse = i;
                    ++used_;
                }
                slots_[reuse] = symbol;
                ++live_;
                return;
            }
        }
    }

    void erase(Symbol symbol) {
        for (std::size_t i = home(symbol);; i = (i + 1) & mask()) {
            if (slots_[i] == symbol) {
                slots_[i] = removed;
                --live_;
                return;
            }
            if (slots_[i] == emptySlot) {
                return;
            }
        }
    }

    template <class Visit>
    void forEach(Visit visit) const {
        for (Symbol held : slots_) {
            if (held != emptySlot && held != removed) {
                visit(held);
            }
        }
    }

private:
    // Symbols are below 2^31: neither mark is one.
    static constexpr Symbol emptySlot = UINT32_MAX;
    static constexpr Symbol removed = UINT32_MAX - 1;
    static constexpr Symbol pageSymbols = 32;

    std::size_t mask() const { return slots_.size() - 1; }
    // Symbols made one after another (the sizes of consecutive views) are near each other:
    // each run of `pageSymbols` symbols has its own place in the table, where its symbols sit
    // side by side, so a set filled in order touches one place for several symbols. The
    // places of the runs are spread by a multiplicative hash.
    std::size_t home(Symbol symbol) const {
        const std::uint64_t page = symbol / pageSymbols;
        const auto spread = static_cast<std::size_t>((page * 0x9E3779B97F4A7C15ull) >> 32);
        return (spread * pageSymbols + symbol % pageSymbols) & mask();
    }

    void rehash() {
        std::vector<Symbol> old;
        old.swap(slots_);
        std::size_t size = 8;
        while (size < 4 * (live_ + 1)) {
            size *= 2;
        }
        slots_.assign(size, emptySlot);
        used_ = 0;
        live_ = 0;
        for (Symbol held : old) {
            if (held != emptySlot && held != removed) {
                insert(held);
            }
        }
    }

    std::vector<Symbol> slots_;
    std::size_t used_ = 0; // live symbols and removed marks
    std::size_t live_ = 0;
};

class SymbolSet {
public:
    SymbolSet() = default;
    SymbolSet(const SymbolSet&) = delete;
    SymbolSet& operator=(const SymbolSet&) = delete;
    SymbolSet(SymbolSet&& other) noexcept
        : first_(std::exchange(other.first_, 0))
        , second_(std::exchange(other.second_, 0)) {}
    SymbolSet& operator=(SymbolSet&& other) noexcept {
        if (this != &other) {
            clear();
            first_ = std::exchange(other.first_, 0);
            second_ = std::exchange(other.second_, 0);
        }
        return *this;
    }
    ~SymbolSet() { clear(); }

    bool empty() const { return isLarge() ? large()->empty() : first_ == 0; }

    void insert(Symbol symbol) {
        if (isLarge()) {
            large()->insert(symbol);
        } else if (first_ == 0) {
            first_ = 2 * symbol + 1;
        } else if (symbol == firstInline() || (second_ != 0 && symbol == second_ - 1)) {
            return;
        } else if (second_ == 0) {
            second_ = symbol + 1;
        } else {
            auto* set = new FlatSymbolSet{firstInline(), second_ - 1, symbol};
            setLarge(set);
        }
    }

    void erase(Symbol symbol) {
        if (isLarge()) {
            large()->erase(symbol);
        } else if (second_ != 0 && symbol == second_ - 1) {
            second_ = 0;
        } else if (first_ != 0 && symbol == firstInline()) {
            first_ = second_ == 0 ? 0 : 2 * (second_ - 1) + 1;
            second_ = 0;
        }
    }

    template <class Visit>
    void forEach(Visit visit) const {
        if (isLarge()) {
            large()->forEach(visit);
            return;
        }
        if (first_ != 0) {
            // Copied first: `visit` may change the set.
            const std::uint32_t second = second_;
            visit(firstInline());
            if (second != 0) {
                visit(second - 1);
            }
        }
    }

    /// Empties the set into `symbols`, which held something else before.
    void takeInto(std::vector<Symbol>& symbols) {
        symbols.clear();
        if (isLarge()) {
            large()->forEach([&](Symbol symbol) { symbols.push_back(symbol); });
        } else if (first_ != 0) {
            symbols.push_back(firstInline());
            if (second_ != 0) {
                symbols.push_back(second_ - 1);
            }
        }
        clear();
    }

    void clear() {
        if (isLarge()) {
            delete large();
        }
        first_ = 0;
        second_ = 0;
    }

private:
    bool isLarge() const { return (first_ & 1) == 0 && (first_ | second_) != 0; }
    Symbol firstInline() const { return first_ >> 1; }

    FlatSymbolSet* large() const {
        const std::uint32_t words[2] = {first_, second_};
        FlatSymbolSet* set = nullptr;
        std::memcpy(&set, words, sizeof set);
        return set;
    }
    void setLarge(FlatSymbolSet* set) {
        std::uint32_t words[2];
        std::memcpy(words, &set, sizeof set);
        first_ = words[0];
        second_ = words[1];
    }

    std::uint32_t first_ = 0;
    std::uint32_t second_ = 0;
};

static_assert(sizeof(SymbolSet) == 8 && alignof(SymbolSet) == 4);

} // namespace sys::ui::layout::detail
