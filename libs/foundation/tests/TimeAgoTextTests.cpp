/*
 * Pins the wording of elapsed times, first from a date compared with a given now, then from counts
 * of one unit. Larger units take over at fixed limits and fractions are cut off, not rounded.
 */
#include "libs/foundation/TimeAgoText.hpp"

#include <gtest/gtest.h>

namespace tamblin {
namespace {

TEST(TimeAgoText, WritesTheIntervalToNowInItsLargestUnit) {
    const sys::Date now{800000000};
    constexpr double hour = 3600;
    constexpr double day = 24 * hour;
    // Pairs sit on both sides of the limits: 119 seconds is still one minute and 47 hours still
    // one day. 359 days hold 11 full months of 30 days, 360 days hold 12 and become a year. The
    // huge last value gives the largest signed 64-bit count of seconds divided by 365-day years.
    const std::pair<double, const char*> cases[] = {
        {14, "just now"},
        {-10, "just now"},
        {15, "a few secs ago"},
        {59.9, "a few secs ago"},
        {60, "one min ago"},
        {119, "one min ago"},
        {120, "2 min ago"},
        {3599, "59 min ago"},
        {hour, "one hour ago"},
        {23 * hour, "23 hours ago"},
        {24 * hour, "one day ago"},
        {47 * hour, "one day ago"},
        {48 * hour, "2 days ago"},
        {30 * day, "one month ago"},
        {60 * day, "2 months ago"},
        {359 * day, "11 months ago"},
        {360 * day, "one year ago"},
        {730 * day, "2 years ago"},
        {1e300, "292471208677 years ago"},
    };
    for (const auto& [secondsAgo, text] : cases) {
        // Subtracting -10 puts the date ten seconds after now, so near future dates also read
        // "just now".
        EXPECT_EQ(timeAgoText(now.addingTimeInterval(-secondsAgo), now), text) << secondsAgo;
    }
}

TEST(TimeAgoText, CountFormsFollowTheirOwnTables) {
    // Only a count of 1 is written as a word; zero and negative counts keep their digits.
    EXPECT_EQ(timeAgoText(Minutes{0}), "0 min ago");
    EXPECT_EQ(timeAgoText(Minutes{-5}), "-5 min ago");
    EXPECT_EQ(timeAgoText(Hours{0}), "0 hours ago");
    EXPECT_EQ(timeAgoText(Hours{1440}), "2 months ago");
    EXPECT_EQ(timeAgoText(Days{0}), "0 days ago");
    EXPECT_EQ(timeAgoText(Days{1}), "one day ago");
    EXPECT_EQ(timeAgoText(Days{60}), "2 months ago");
    EXPECT_EQ(timeAgoText(Days{364}), "one year ago");
    EXPECT_EQ(timeAgoText(Days{730}), "2 years ago");
    // With 1 or 12 months the day count has no effect. For 3 months it does: 800 days give 2 years
    // and 400 give one, while 5 months with 10 days stay months.
    EXPECT_EQ(timeAgoText(Months{1}, Days{900}), "one month ago");
    EXPECT_EQ(timeAgoText(Months{12}, Days{100}), "one year ago");
    EXPECT_EQ(timeAgoText(Months{3}, Days{800}), "2 years ago");
    EXPECT_EQ(timeAgoText(Months{3}, Days{400}), "one year ago");
    EXPECT_EQ(timeAgoText(Months{5}, Days{10}), "5 months ago");
    EXPECT_EQ(timeAgoText(Years{1}), "one year ago");
    EXPECT_EQ(timeAgoText(Years{3}), "3 years ago");
}

} // namespace
} // namespace tamblin
