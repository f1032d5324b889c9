/*
 * Checks DateFormatter for strict parsing and for agreement between two formatters that differ
 * only in the name of their zone. Fixed instants pin exact results first. After that a seeded run
 * of random instants and a list of odd texts are put to both formatters, and the ICU answer serves
 * as the expected one.
 */
#include "system/foundation/DateFormatter.hpp"

#include <gtest/gtest.h>
#include <random>

namespace sys {
namespace {

constexpr const char* seconds = "yyyy-MM-dd'T'HH:mm:ssZ";
constexpr const char* milliseconds = "yyyy-MM-dd'T'HH:mm:ss.SSSZ";

// "Etc/UTC" is the same zone but keeps the formatter on the ICU road, so the fast road of the
// ISO patterns in "UTC" can be checked against it.
struct Pair {
    DateFormatter fast;
    DateFormatter icu;
    explicit Pair(const char* pattern)
        : fast(pattern, "en_US_POSIX", "UTC")
        , icu(pattern, "en_US_POSIX", "Etc/UTC") {}
};

TEST(DateFormatter, ParsesStrictlyAndWholly) {
    const DateFormatter formatter(seconds, "en_US_POSIX", "UTC");
    // 1714566600 is 12:30 UTC. The same wall time at +02:00 comes two hours earlier, so 7200
    // seconds are taken off: 1714559400.
    EXPECT_EQ(formatter.date("2024-05-01T12:30:00Z"), Date::fromUnix(1714566600));
    EXPECT_EQ(formatter.date("2024-05-01T12:30:00+02:00"), Date::fromUnix(1714559400));
    for (const char* text : {"2024-05-01", "2024-05-01T12:30:00+0000x", "2024-13-01T12:30:00Z",
                             "2024-02-30T12:30:00Z", "2024-05-01T12:30:00.250+0000", ""}) {
        EXPECT_FALSE(formatter.date(text).has_value()) << text;
    }
    // The pattern has no field for fractions, so the .9 is cut off and not rounded up to second
    // 01.
    EXPECT_EQ(formatter.string(Date::fromUnix(1714566600.9)), "2024-05-01T12:30:00+0000");
}

TEST(DateFormatter, TheFastRoadAgreesWithICU) {
    const Pair secondsPair(seconds);
    const Pair millisecondsPair(milliseconds);
    std::mt19937_64 random(7);
    // In years the range runs from about 1558, before the Gregorian calendar began, to about 9892,
    // which still has four digits.
    std::uniform_real_distribution<double> instant(-13e9, 250e9);
    for (int i = 0; i < 2000; ++i) {
        const Date date = Date::fromUnix(instant(random));
        for (const Pair* pair : {&secondsPair, &millisecondsPair}) {
            const std::string text = pair->icu.string(date);
            ASSERT_EQ(pair->fast.string(date), text);
            // The two parses are compared with each other and not with the instant, because the
            // text has lost whatever its pattern cannot hold.
            ASSERT_EQ(pair->fast.date(text), pair->icu.date(text)) << text;
        }
    }
    // Valid and invalid texts are mixed on purpose: two empty results count as agreement too.
    for (const char* text :
         {"2024-05-01T12:30:00Z", "2024-05-01T12:30:00.250+0200", "2024-05-01T12:30:00-05:30",
          "2024-02-29T23:59:59.999-1400", "1600-01-01T00:00:00Z", "2024-05-01T24:00:00Z",
          "2024-05-01T12:30:00.25Z", "2024-05-01T12:30:60Z", "2023-02-29T00:00:00Z",
          "0999-05-01T12:30:00Z", "2024-05-01t12:30:00Z", "2024-05-01T12:30:00+15:00", "3.12.1",
          "12345", "2024-05-01", "2024-05-01 12:30:00Z", "2024-5-1T1:2:3Z", "20240501T123000Z"}) {
        for (const Pair* pair : {&secondsPair, &millisecondsPair}) {
            EXPECT_EQ(pair->fast.date(text), pair->icu.date(text)) << text;
        }
    }
}

} // namespace
} // namespace sys
