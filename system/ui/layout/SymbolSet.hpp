// A set of tableau symbols in 16 bytes: up to three held inline, a hash set once it grows.
// Most symbols are mentioned by one to three rows, so most sets never allocate; a few, such as
// a size that many views share, are mentioned by thousands. The tableau keeps two sets per
// symbol, so their size is most of what a symbol costs.
#pragma once

#include "system/ui/layout/Row.hpp"

#include <algorithm>
#include <array>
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
        : count_(std::exchange(other.count_, 0))
        , inline_(other.inline_) {}
    SymbolSet& operator=(SymbolSet&& other) noexcept {
        if (this != &other) {
            clear();
            count_ = std::exchange(other.count_, 0);
            inline_ = other.inline_;
        }
        return *this;
    }
    ~SymbolSet() { clear(); }

    bool empty() const { return isLarge() ? large()->empty() : count_ == 0; }

    void insert(Symbol symbol) {
        if (isLarge()) {
            large()->insert(symbol);
            return;
        }
        if (std::find(inlineBegin(), inlineEnd(), symbol) != inlineEnd()) {
            return;
        }
        if (count_ < inlineCapacity) {
            inline_[count_++] = symbol;
            return;
        }
        auto* set = new std::unordered_set<Symbol>(inlineBegin(), inlineEnd());
        set->insert(symbol);
        setLarge(set);
    }

    void erase(Symbol symbol) {
        if (isLarge()) {
            large()->erase(symbol);
            return;
        }
        auto* it = std::find(inlineBegin(), inlineEnd(), symbol);
        if (it != inlineEnd()) {
            *it = inline_[--count_];
        }
    }

    template <class Visit>
    void forEach(Visit visit) const {
        if (isLarge()) {
            for (Symbol symbol : *large()) {
                visit(symbol);
            }
        } else {
            for (const Symbol* it = inlineBegin(); it != inlineEnd(); ++it) {
                visit(*it);
            }
        }
    }

    /// Empties the set and answers what it held.
    std::vector<Symbol> take() {
        std::vector<Symbol> symbols;
        if (isLarge()) {
            symbols.assign(large()->begin(), large()->end());
        } else {
            symbols.assign(inlineBegin(), inlineEnd());
        }
        clear();
        return symbols;
    }

    void clear() {
        if (isLarge()) {
            delete large();
        }
        count_ = 0;
    }

private:
    static constexpr std::uint32_t inlineCapacity = 3;
    // `count_` when the symbols are in the hash set, whose address the inline storage holds.
    static constexpr std::uint32_t largeMark = UINT32_MAX;

    bool isLarge() const { return count_ == largeMark; }
    std::unordered_set<Symbol>* large() const {
        std::unordered_set<Symbol>* set = nullptr;
        std::memcpy(&set, inline_.data(), sizeof set);
        return set;
    }
    void setLarge(std::unordered_set<Symbol>* set) {
        count_ = largeMark;
        std::memcpy(inline_.data(), &set, sizeof set);
    }

    Symbol* inlineBegin() { return inline_.data(); }
    Symbol* inlineEnd() { return inline_.data() + count_; }
    const Symbol* inlineBegin() const { return inline_.data(); }
    const Symbol* inlineEnd() const { return inline_.data() + count_; }

    std::uint32_t count_ = 0;
    std::array<Symbol, inlineCapacity> inline_{};
};

static_assert(sizeof(SymbolSet) == 16);

} // namespace sys::ui::layout::detail
