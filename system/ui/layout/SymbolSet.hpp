// A set of tableau symbols: a short vector while it is small, a hash set once it grows. Most
// symbols are mentioned by one to three rows; a few, such as a size that many views share, by
// thousands.
#pragma once

#include "system/ui/layout/Row.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

namespace sys::ui::layout::detail {

class SymbolSet {
public:
    bool empty() const { return large_ ? large_->empty() : small_.empty(); }

    void insert(Symbol symbol) {
        if (large_) {
            large_->insert(symbol);
        } else if (std::find(small_.begin(), small_.end(), symbol) == small_.end()) {
            small_.push_back(symbol);
            if (small_.size() > smallLimit) {
                large_ = std::make_unique<std::unordered_set<Symbol>>(small_.begin(), small_.end());
                small_ = {};
            }
        }
    }

    void erase(Symbol symbol) {
        if (large_) {
            large_->erase(symbol);
            return;
        }
        auto it = std::find(small_.begin(), small_.end(), symbol);
        if (it != small_.end()) {
            *it = small_.back();
            small_.pop_back();
        }
    }

    template <class Visit>
    void forEach(Visit visit) const {
        if (large_) {
            for (Symbol symbol : *large_) {
                visit(symbol);
            }
        } else {
            for (Symbol symbol : small_) {
                visit(symbol);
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
            symbols.swap(small_);
        }
        return symbols;
    }

    void clear() {
        small_ = {};
        large_.reset();
    }

private:
    static constexpr std::size_t smallLimit = 16;
    std::vector<Symbol> small_;
    std::unique_ptr<std::unordered_set<Symbol>> large_;
};

} // namespace sys::ui::layout::detail
