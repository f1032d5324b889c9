// A set of tableau symbols: up to a few held inline, a hash set once it grows. Most symbols are
// mentioned by one to three rows, so most sets never allocate; a few, such as a size that many
// views share, are mentioned by thousands.
#pragma once

#include "system/ui/layout/Row.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace sys::ui::layout::detail {

class SymbolSet {
public:
    bool empty() const { return large_ ? large_->empty() : count_ == 0; }

    void insert(Symbol symbol) {
        if (large_) {
            large_->insert(symbol);
            return;
        }
        if (std::find(inlineBegin(), inlineEnd(), symbol) != inlineEnd()) {
            return;
        }
        if (count_ < inline_.size()) {
            inline_[count_++] = symbol;
            return;
        }
        large_ = std::make_unique<std::unordered_set<Symbol>>(inlineBegin(), inlineEnd());
        large_->insert(symbol);
        count_ = 0;
    }

    void erase(Symbol symbol) {
        if (large_) {
            large_->erase(symbol);
            return;
        }
        auto* it = std::find(inlineBegin(), inlineEnd(), symbol);
        if (it != inlineEnd()) {
            *it = inline_[--count_];
        }
    }

    template <class Visit>
    void forEach(Visit visit) const {
        if (large_) {
            for (Symbol symbol : *large_) {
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
        if (large_) {
            symbols.assign(large_->begin(), large_->end());
            large_.reset();
        } else {
            symbols.assign(inlineBegin(), inlineEnd());
            count_ = 0;
        }
        return symbols;
    }

    void clear() {
        count_ = 0;
        large_.reset();
    }

private:
    Symbol* inlineBegin() { return inline_.data(); }
    Symbol* inlineEnd() { return inline_.data() + count_; }
    const Symbol* inlineBegin() const { return inline_.data(); }
    const Symbol* inlineEnd() const { return inline_.data() + count_; }

    // Five symbols and the count fill 24 bytes: with the pointer, the set is as large as the
    // vector and pointer it replaces, without the vector's allocation.
    std::array<Symbol, 5> inline_{};
    std::uint32_t count_ = 0;
    std::unique_ptr<std::unordered_set<Symbol>> large_;
};

} // namespace sys::ui::layout::detail
