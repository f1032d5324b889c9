/*
 * Checks the streams derived from other streams by mapping, filtering and merging: their order,
 * when they end, and what happens once nobody reads them. A test feeds its sources through their
 * continuations, and most collect the result in a task on a TestMainLoop. The tasks advance when
 * the loop is run, so a test decides exactly when to look.
 */
#include "libs/foundation/AsyncStreamHelpers.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/CollectedStream.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tamblin {
namespace {

using sys::testing::collect;

TEST(AsyncStreamHelpers, MapAndCompactMapKeepOrderAndEndWithTheSource) {
    sys::TestMainLoop loop;
    auto [numbers, numbersIn] = makeStreamAndContinuation<int>();
    auto [silent, silentIn] = makeStreamAndContinuation<int>();
    auto texts = sys::spawn(
        loop, collect(mapToStream(
                  std::move(numbers), [](int n) { return std::to_string(n * 10); }, loop)));
    // Every result is absent, so this stream ends without having carried an element.
    auto none =
        sys::spawn(loop, collect(compactMapToStream(
                             std::move(silent), [](int) { return std::optional<int>(); }, loop)));
    for (int n : {1, 2, 3}) {
        numbersIn.yield(n);
        silentIn.yield(n);
    }
    loop.runUntilIdle();
    // All elements have been handled, yet the derived stream stays open because its source does.
    EXPECT_FALSE(texts.isDone());
    numbersIn.finish();
    silentIn.finish();
    loop.runUntilIdle();
    EXPECT_EQ(texts.get(), (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_TRUE(none.get().empty());
}

TEST(AsyncStreamHelpers, CompactMapDropsAbsentResults) {
    sys::TestMainLoop loop;
    auto [numbers, numbersIn] = makeStreamAndContinuation<int>();
    // 1 and 3 give nullopt and are skipped, while 2 and 4 pass unwrapped.
    auto evens =
        sys::spawn(loop, collect(compactMapToStream(
                             std::move(numbers),
                             [](int n) { return n % 2 ? std::nullopt : std::optional(n); }, loop)));
    for (int n : {1, 2, 3, 4}) {
        numbersIn.yield(n);
    }
    numbersIn.finish();
    loop.runUntilIdle();
    EXPECT_EQ(evens.get(), (std::vector<int>{2, 4}));
}

TEST(AsyncStreamHelpers, MergeEndsOnlyAfterBothSourcesEnded) {
    sys::TestMainLoop loop;
    auto [ended, endedIn] = makeStreamAndContinuation<int>();
    auto [open, openIn] = makeStreamAndContinuation<int>();
    // One source is over before the merge starts, and the merged stream must still wait for the
    // other.
    endedIn.finish();
    auto merged = sys::spawn(loop, collect(merge(std::move(ended), std::move(open), loop)));
    openIn.yield(1);
    openIn.yield(2);
    loop.runUntilIdle();
    EXPECT_FALSE(merged.isDone());
    openIn.finish();
    loop.runUntilIdle();
    EXPECT_EQ(merged.get(), (std::vector<int>{1, 2}));
}

TEST(AsyncStreamHelpers, SourceIsDrainedAfterTheDerivedStreamsConsumerLeft) {
    sys::TestMainLoop loop;
    auto [numbers, numbersIn] = makeStreamAndContinuation<int>();
    int transformed = 0;
    {
        // `transformed` is captured by reference and counted later, by work that outlives the
        // derived stream.
        auto derived = mapToStream(
            std::move(numbers),
            [&transformed](int n) {
                ++transformed;
                return n;
            },
            loop);
    } // the consumer drops its stream before anything arrives
    for (int n : {1, 2, 3}) {
        EXPECT_EQ(numbersIn.yield(n), sys::YieldResult::enqueued);
    }
    numbersIn.finish();
    loop.runUntilIdle();
    // The transform ran for each element although no one received the results.
    EXPECT_EQ(transformed, 3);
}

} // namespace
} // namespace tamblin
