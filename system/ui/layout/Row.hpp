// One row of the solver's tableau: a constant plus a sparse sum of symbols, kept sorted by
// symbol so that rows combine by merging.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sys::ui::layout::detail {

using Symbol = std::uint32_t;
inline constexpr Symbol noSymbol = UINT32_MAX;

/// Coefficients and constants closer to zero than this count as zero.
inline constexpr double epsilon = 1.0e-8;
inline bool nearZero(double value) {
    return std::abs(value) < epsilon;
}
/// Whether `value`, a sum of terms as large as `magnitude` together, is zero to within their
/// rounding: the same epsilon, relative to the terms once they pass 1.
inline bool nearZero(double value, double magnitude) {
    return std::abs(value) < epsilon * std::max(1.0, magnitude);
}

// 12 bytes, not 16: the coefficient is not padded out to its own alignment.
struct [[gnu::packed, gnu::aligned(4)]] Entry {
    Symbol symbol;
    double coefficient;
};
static_assert(sizeof(Entry) == 12);

/// Read either as `0 = constant + Σ coefficient·symbol` (a constraint not yet in the tableau)
/// or as `basic = constant + Σ coefficient·symbol` (the row of a basic symbol).
struct Row {
    double constant = 0.0;
    std::vector<Entry> entries; // sorted by symbol, no coefficient near zero

    double coefficientFor(Symbol symbol) const {
        auto it = find(symbol);
        return it != entries.end() && it->symbol == symbol ? it->coefficient : 0.0;
    }

    /// Adds `coefficient` to the symbol's coefficient, dropping the entry when it cancels.
    void add(Symbol symbol, double coefficient) {
        auto it = find(symbol);
        if (it != entries.end() && it->symbol == symbol) {
            it->coefficient += coefficient;
            if (nearZero(it->coefficient)) {
                entries.erase(it);
            }
        } else if (!nearZero(coefficient)) {
            entries.insert(it, Entry{symbol, coefficient});
        }
    }

    /// Removes the symbol's entry and answers its coefficient (0 when absent).
    double take(Symbol symbol) {
        auto it = find(symbol);
        if (it == entries.end() || it->symbol != symbol) {
            return 0.0;
        }
        double coefficient = it->coefficient;
        entries.erase(it);
        return coefficient;
    }

    void scale(double factor) {
        constant *= factor;
        for (auto& entry : entries) {
            entry.coefficient *= factor;
        }
    }

    /// Turns `0 = constant + c·symbol + rest` into `symbol = -(constant + rest) / c`.
    void solveFor(Symbol symbol) { scale(-1.0 / take(symbol)); }

    /// Turns `basic = constant + c·entering + rest` into the row of `entering`.
    void solveFor(Symbol basic, Symbol entering) {
        add(basic, -1.0);
        solveFor(entering);
    }

    /// `this += factor·source`, calling `added(symbol)` for each symbol new to this row and
    /// `removed(symbol)` for each that cancels out.
    template <class Added, class Removed>
    void addScaled(const Row& source, double factor, Added added, Removed removed) {
        constant += factor * source.constant;
        std::vector<Entry> merged;
        merged.reserve(entries.size() + source.entries.size());
        auto mine = entries.begin();
        for (const auto& theirs : source.entries) {
            while (mine != entries.end() && mine->symbol < theirs.symbol) {
                merged.push_back(*mine++);
            }
            if (mine != entries.end() && mine->symbol == theirs.symbol) {
                double sum = mine->coefficient + factor * theirs.coefficient;
                if (nearZero(sum)) {
                    removed(theirs.symbol);
                } else {
                    merged.push_back(Entry{theirs.symbol, sum});
                }
                ++mine;
            } else {
                double product = factor * theirs.coefficient;
                if (!nearZero(product)) {
                    merged.push_back(Entry{theirs.symbol, product});
                    added(theirs.symbol);
                }
            }
        }
        merged.insert(merged.end(), mine, entries.end());
        entries = std::move(merged);
    }

    void addScaled(const Row& source, double factor) {
        addScaled(source, factor, [](Symbol) {}, [](Symbol) {});
    }

private:
    std::vector<Entry>::iterator find(Symbol symbol) {
        return std::lower_bound(entries.begin(), entries.end(), symbol,
                                [](const Entry& entry, Symbol s) { return entry.symbol < s; });
    }
    std::vector<Entry>::const_iterator find(Symbol symbol) const {
        return std::lower_bound(entries.begin(), entries.end(), symbol,
                                [](const Entry& entry, Symbol s) { return entry.symbol < s; });
    }
};

} // namespace sys::ui::layout::detail
