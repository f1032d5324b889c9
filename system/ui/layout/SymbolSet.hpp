// A set of tableau symbols in 8 bytes: up to two held inline, a hash set once it grows.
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
#include <unordered_set>
#include <utility>
#include <vector>

namespace sys::ui::layout::detail {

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
            auto* set = new std::unordered_set<Symbol>{firstInline(), second_ - 1, symbol};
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
            for (Symbol symbol : *large()) {
                visit(symbol);
            }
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
            symbols.assign(large()->begin(), large()->end());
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

    std::unordered_set<Symbol>* large() const {
        const std::uint32_t words[2] = {first_, second_};
        std::unordered_set<Symbol>* set = nullptr;
        std::memcpy(&set, words, sizeof set);
        return set;
    }
    void setLarge(std::unordered_set<Symbol>* set) {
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
