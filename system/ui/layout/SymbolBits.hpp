// One bit for each symbol of the tableau, for a flag that walks ask of many symbols whose
// records they do not otherwise read: a hundred thousand views' symbols take about 100 KB, which
// stays in the processor's caches where their records do not.
#pragma once

#include "system/ui/layout/Row.hpp"

#include <cstdint>
#include <vector>

namespace sys::ui::layout::detail {

class SymbolBits {
public:
    /// Room for the symbol numbered `symbol`, its bit clear.
    void makeRoomFor(Symbol symbol) {
        if (symbol / 64 >= words_.size()) {
            words_.resize(symbol / 64 + 1, 0);
        }
    }

    bool operator[](Symbol symbol) const { return (words_[symbol / 64] >> (symbol % 64)) & 1; }
    void set(Symbol symbol) { words_[symbol / 64] |= bit(symbol); }
    void clear(Symbol symbol) { words_[symbol / 64] &= ~bit(symbol); }

private:
    static std::uint64_t bit(Symbol symbol) { return std::uint64_t{1} << (symbol % 64); }

    std::vector<std::uint64_t> words_;
};

} // namespace sys::ui::layout::detail
