/*
 * Pins down the edge behaviour of small value helpers: clamping, rounding to a step, comparing
 * with a tolerance, and working on sequences and optionals. The tests share no state, and most are
 * tables or single calls with literal results. Much of the weight lies on ties, equal keys, empty
 * input and integers at the ends of their range, where a simple implementation would give another
 * answer.
 */
#include "libs/foundation/Buildable.hpp"
#include "libs/foundation/Clamping.hpp"
#include "libs/foundation/NumericHelpers.hpp"
#include "libs/foundation/OptionalHelpers.hpp"
#include "libs/foundation/SequenceHelpers.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <list>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace tamblin {
namespace {

using sys::RoundingRule;

TEST(Clamping, KeepsValuesWithinEachIntervalKind) {
    EXPECT_EQ(clamped(5, 0, 3), 3);
    EXPECT_EQ(clamped(-1, 0, 3), 0);
    EXPECT_EQ(clamped(2, 0, 3), 2);
    EXPECT_EQ(clamped(9, 4, 4), 4);
    EXPECT_EQ(clampedMax(1, 3), 1);
    EXPECT_EQ(clampedMax(5, 3), 3);
    EXPECT_EQ(clampedMin(5, 3), 5);
    EXPECT_EQ(clampedMin(1, 3), 3);
    EXPECT_EQ(clamp(7, 0, 3), 3);
    // Every ordered comparison with NaN is false, so neither bound replaces it and it passes
    // through.
    EXPECT_TRUE(std::isnan(clamped(std::nan(""), 0.0, 1.0)));

    double value = 12.5;
    // This form changes its argument in place, so the steps build on each other: 12.5 is lowered
    // to 10, then raised to 11.
    clamp(value, ClosedRange<double>{0, 10});
    EXPECT_EQ(value, 10);
    clamp(value, PartialRangeFrom<double>{11});
    EXPECT_EQ(value, 11);
    EXPECT_EQ(clamped(3.0, PartialRangeThrough<double>{2}), 2);
}

TEST(NumericHelpers, RoundsToMultiplesWithEachRule) {
    // 7.3 / 0.5 is 14.6, which rounds to 15 steps, and 15 * 0.5 is 7.5.
    EXPECT_DOUBLE_EQ(rounded(7.3, 0.5, RoundingRule::toNearestOrAwayFromZero), 7.5);
    EXPECT_EQ(roundedToInt(2.5, RoundingRule::toNearestOrEven), 2);
    EXPECT_EQ(roundedToInt(-2.5, RoundingRule::toNearestOrAwayFromZero), -3);
    EXPECT_EQ(roundedToInt(-2.1, RoundingRule::awayFromZero), -3);
    // Each row rounds value / step and multiplies back. 17 / 5 is 3.4, so up gives 4 steps, or 20,
    // and down gives 3, or 15. The ties 2.5 and 3.5 go to the even counts 2 and 4, giving 20 and
    // 40. For -17 the rules differ by sign: toward zero gives -15, away from zero -20.
    const std::tuple<std::int64_t, std::int64_t, RoundingRule, std::int64_t> cases[] = {
        {17, 5, RoundingRule::up, 20},
        {17, 5, RoundingRule::down, 15},
        {17, 5, RoundingRule::toNearestOrAwayFromZero, 15},
        {-17, 5, RoundingRule::towardZero, -15},
        {25, 10, RoundingRule::toNearestOrEven, 20},
        {35, 10, RoundingRule::toNearestOrEven, 40},
        {-17, 5, RoundingRule::awayFromZero, -20},
    };
    for (const auto& [value, step, rule, expected] : cases) {
        EXPECT_EQ(rounded(value, step, rule), expected) << value << " step " << step;
    }
    EXPECT_EQ(numericValue(true), 1.0);
    EXPECT_TRUE(negated(false));
}

TEST(NumericHelpers, ToleranceComparisonsUseTheDifferenceOnce) {
    EXPECT_TRUE(isApproximatelyEqual(1.0, 1.5, 0.5)); // a difference of exactly the tolerance
    // A negative tolerance matches nothing, not even two equal values.
    EXPECT_FALSE(isApproximatelyEqual(1.0, 1.0, -0.1));
    // The ordered comparisons are strict: a difference of 0.5 does not exceed a tolerance of 0.5,
    // but it does exceed 0.4.
    EXPECT_FALSE(isGreater(2.0, 1.5, 0.5));
    EXPECT_TRUE(isGreater(2.0, 1.5, 0.4));
    EXPECT_TRUE(isLess(1, 3, 1));
    EXPECT_FALSE(isLess(2, 3, 1));
}

TEST(NumericHelpers, ToleranceComparisonsHoldAtTheIntegerEdges) {
    using Limits = std::numeric_limits<std::int64_t>;
    constexpr std::int64_t lowest = Limits::min();
    constexpr std::int64_t highest = Limits::max();
    // The true difference is 2^64 - 1, which no signed 64-bit integer holds, so subtracting
    // directly would overflow.
    EXPECT_TRUE(isGreater(highest, lowest, std::int64_t{0}));
    EXPECT_FALSE(isGreater(lowest, highest, std::int64_t{0}));
    EXPECT_TRUE(isLess(lowest, highest, std::int64_t{0}));
    EXPECT_FALSE(isLess(highest, lowest, std::int64_t{0}));
    EXPECT_TRUE(isLess(lowest, std::int64_t{0}, lowest)); // -tolerance is 2^63
    EXPECT_TRUE(isGreater(highest, lowest, highest));
    EXPECT_TRUE(isLess(lowest, std::int64_t{1}, highest));
    EXPECT_FALSE(isApproximatelyEqual(highest, lowest, highest));
    // The difference is 2^63 - 1, exactly the tolerance, and still counts as equal. From the
    // lowest value to 0 it is 2^63, one more than the tolerance, so the next check fails.
    EXPECT_TRUE(isApproximatelyEqual(highest, std::int64_t{0}, highest));
    EXPECT_FALSE(isApproximatelyEqual(lowest, std::int64_t{0}, highest));
    EXPECT_TRUE(isApproximatelyEqual(lowest, lowest, std::int64_t{0}));
    // Unsigned subtraction would wrap 0 - 2^63 round to 2^63 and make the smaller value look
    // greater.
    EXPECT_FALSE(isGreater(std::uint64_t{0}, std::uint64_t{1} << 63, std::uint64_t{0}));
    EXPECT_TRUE(isLess(std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{0}));
    EXPECT_TRUE(isApproximatelyEqual(std::uint64_t{1}, std::uint64_t{3}, std::uint64_t{2}));
}

TEST(SequenceHelpers, MapToSetCollapsesEqualResultsAndStopsAtTheFirstFailure) {
    const std::unordered_set<int> numbers{1, 2, 3, 4};
    EXPECT_EQ(mapToSet(numbers, [](int n) { return n % 2; }), (std::unordered_set<int>{0, 1}));
    EXPECT_THROW(mapToSet(numbers,
                          [](int n) {
                              // The set's iteration order is unspecified, so 3 may come up at any
                              // point; the exception must get out whenever it does.
                              if (n == 3) {
                                  throw std::invalid_argument("three");
                              }
                              return n;
                          }),
                 std::invalid_argument);
}

TEST(SequenceHelpers, OrderSumAndAverageByTheStatedRules) {
    const std::vector<std::string> words{"bb", "a", "cc", "d"};
    const auto length = [](const std::string& word) { return word.size(); };
    // The sort is stable: words of equal length keep their input order, "a" before "d" and "bb"
    // before "cc".
    EXPECT_EQ(sortedByKey(words, length), (std::vector<std::string>{"a", "d", "bb", "cc"}));
    EXPECT_EQ(minByKey(words, length), "a");
    // On a tie the first element wins, for the maximum as well as the minimum, so "bb" is chosen
    // over "cc".
    EXPECT_EQ(maxByKey(words, length), "bb");
    EXPECT_EQ(maxByKey(std::vector<std::string>{"x", "y"}, length), "x");
    EXPECT_FALSE(minByKey(std::vector<std::string>{}, length).has_value());

    EXPECT_EQ(sum(std::vector<int>{}), 0);
    EXPECT_EQ(sum(std::list<int>{1, 2, 3}), 6);
    // Integer input is averaged in floating point; integer division would give 1.
    EXPECT_DOUBLE_EQ(average(std::vector<std::int64_t>{1, 2}), 1.5);
    EXPECT_DOUBLE_EQ(average(std::vector<double>{1.0, 4.0}), 2.5);
    EXPECT_TRUE(isNotEmpty(words));
    EXPECT_EQ(set(std::vector<int>{1, 1, 2}).size(), 2U);
    EXPECT_EQ(array(std::list<int>{3, 4}), (std::vector<int>{3, 4}));
}

TEST(OptionalHelpers, FilterSkipsTheTestForAnAbsentValue) {
    int calls = 0;
    const auto even = [&](int value) {
        ++calls;
        return value % 2 == 0;
    };
    EXPECT_FALSE(filter(std::optional<int>{}, even).has_value());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(filter(std::optional<int>{4}, even), 4);
    EXPECT_FALSE(filter(std::optional<int>{3}, even).has_value());
    EXPECT_TRUE(isNil(std::optional<int>{}));
    // Presence is what counts, not the value: a stored 0 is not nil.
    EXPECT_TRUE(isNotNil(std::optional<int>{0}));
    // The fallback would abort the process, so this also shows that it is not called when a value
    // is present.
    EXPECT_EQ(unwrapped(std::optional<int>{2}, [] { std::abort(); }), 2);
    EXPECT_EQ(build<std::vector<int>>([](std::vector<int>& list) { list.push_back(1); }).size(),
              1U);
}

} // namespace
} // namespace tamblin
