// The solver's storage: symbol sets, chunked arrays and counted handle states, checked against
// the standard containers they stand in for.
#include "system/ui/layout/ChunkedVector.hpp"
#include "system/ui/layout/CountedState.hpp"
#include "system/ui/layout/SymbolSet.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using sys::ui::layout::detail::ChunkedVector;
using sys::ui::layout::detail::CountedState;
using sys::ui::layout::detail::Symbol;
using sys::ui::layout::detail::SymbolSet;

std::set<Symbol> contents(const SymbolSet& set) {
    std::set<Symbol> symbols;
    set.forEach([&](Symbol symbol) { EXPECT_TRUE(symbols.insert(symbol).second) << symbol; });
    return symbols;
}

// Inline and table forms, erasing either inline symbol, symbols far apart and in runs (the
// table places runs side by side), tables that grow, empty out and fill again.
TEST(SymbolSet, HoldsWhatAStandardSetHoldsThroughInsertionsAndErasures) {
    struct Case {
        const char* name;
        Symbol stride;
        Symbol range;
        int steps;
    };
    for (const Case& test :
         {Case{"few symbols", 1, 4, 400}, Case{"a run", 1, 300, 4000},
          Case{"every eighth", 8, 2000, 4000}, Case{"far apart", 1u << 20, 1500, 4000}}) {
        SCOPED_TRACE(test.name);
        std::mt19937 random(7);
        SymbolSet set;
        std::set<Symbol> expected;
        for (int step = 0; step < test.steps; ++step) {
            const Symbol symbol =
                static_cast<Symbol>(random() % test.range) * test.stride % (1u << 31);
            // Mostly insertions in the first half, mostly erasures in the second.
            const bool insert = random() % 4 < (step < test.steps / 2 ? 3u : 1u);
            if (insert) {
                set.insert(symbol);
                expected.insert(symbol);
            } else {
                set.erase(symbol);
                expected.erase(symbol);
            }
            ASSERT_EQ(set.empty(), expected.empty()) << "step " << step;
            if (expected.size() < 4 || step % 97 == 0) {
                ASSERT_EQ(contents(set), expected) << "step " << step;
            }
        }
        SymbolSet moved(std::move(set));
        EXPECT_EQ(contents(moved), expected);
        EXPECT_TRUE(set.empty());
        std::vector<Symbol> taken{12345};
        moved.takeInto(taken);
        EXPECT_EQ(std::set<Symbol>(taken.begin(), taken.end()), expected);
        EXPECT_TRUE(moved.empty());
    }
}

struct Tracked {
    static inline int live = 0;
    explicit Tracked(int value = -1)
        : text(std::to_string(value)) {
        ++live;
    }
    Tracked(Tracked&& other) noexcept
        : text(std::move(other.text)) {
        ++live;
    }
    Tracked& operator=(Tracked&&) = default;
    ~Tracked() { --live; }
    std::string text;
};

// Through the first chunk's doublings and several chunks: every element keeps its value, each
// is destroyed once, and elements past the first chunk stay where they are.
TEST(ChunkedVector, KeepsElementsInOrderAndDestroysEachOnce) {
    using Vector = ChunkedVector<Tracked, 4>; // chunks of 16 elements
    {
        Vector vector;
        const Tracked* firstOfSecondChunk = nullptr;
        for (int i = 0; i < 100; ++i) {
            vector.emplace_back(i);
            if (i == Vector::chunkSize) {
                firstOfSecondChunk = &vector[i];
            }
            ASSERT_EQ(Tracked::live, i + 1);
        }
        EXPECT_EQ(firstOfSecondChunk, &vector[Vector::chunkSize]);
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(vector[i].text, std::to_string(i));
        }
        for (int i = 0; i < 30; ++i) {
            vector.pop_back();
        }
        EXPECT_EQ(Tracked::live, 70);
        EXPECT_EQ(vector.back().text, "69");
        Vector moved(std::move(vector));
        EXPECT_EQ(moved.size(), 70u);
        EXPECT_TRUE(vector.empty());
        vector.emplace_back(5); // a moved-from vector is empty and usable
        EXPECT_EQ(vector[0].text, "5");
        EXPECT_EQ(Tracked::live, 71);
    }
    EXPECT_EQ(Tracked::live, 0);
}

// A stable vector's first element keeps its address from the start; a small first chunk grows
// by moving its elements until it is whole.
TEST(ChunkedVector, AStableVectorNeverMovesAnElement) {
    ChunkedVector<Tracked, 6, true> stable; // chunks of 64
    const Tracked* first = &stable.emplace_back(0);
    for (int i = 1; i < 200; ++i) {
        stable.emplace_back(i);
        ASSERT_EQ(first, &stable[0]) << i;
    }
    ChunkedVector<Tracked, 6> growing;
    const Tracked* start = &growing.emplace_back(0);
    for (int i = 1; i < 64; ++i) {
        growing.emplace_back(i);
    }
    EXPECT_NE(start, &growing[0]); // moved as the first chunk doubled to its whole size
    EXPECT_EQ(growing[0].text, "0");
    EXPECT_EQ(growing[63].text, "63");
}

struct Counted {
    static inline int destroyed = 0;
    ~Counted() { ++destroyed; }
    mutable std::atomic<std::uint32_t> references{1};
};

TEST(CountedState, TheLastHandleDestroysTheState) {
    Counted::destroyed = 0;
    {
        CountedState<const Counted> first(new Counted);
        CountedState<const Counted> copy(first);
        CountedState<const Counted> other(new Counted);
        other = copy; // the other state loses its only handle
        EXPECT_EQ(Counted::destroyed, 1);
        EXPECT_TRUE(other == first);
        EXPECT_EQ(first->references.load(), 3u);
        CountedState<const Counted> moved(std::move(copy));
        other = std::move(moved);
        EXPECT_EQ(first->references.load(), 2u);
        const auto& same = other;
        other = same; // itself: nothing changes
        EXPECT_EQ(first->references.load(), 2u);
    }
    EXPECT_EQ(Counted::destroyed, 2);
}

} // namespace
