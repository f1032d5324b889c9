/*
 * Checks unit lengths, the written forms of durations and the timing of a block. The forms differ
 * mainly in whether leading zero units are kept and in how units are spelled, so the same few
 * inputs, such as 65 and 7201 seconds, recur across them.
 */
#include "libs/foundation/DurationHelpers.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace tamblin {
namespace {

TEST(DurationHelpers, UnitLengthsAndDates) {
    // Years and months have fixed lengths here: 365 * 86400 seconds and 30 * 86400 seconds.
    EXPECT_EQ(seconds(TimeComponent::year), 31536000);
    EXPECT_EQ(seconds(TimeComponent::month), 2592000);
    EXPECT_EQ(seconds(TimeComponent::week), 604800);
    EXPECT_EQ(seconds(2, TimeComponent::hour), 7200);
    EXPECT_EQ(dateSince1970(978307200), sys::Date{0});
}

TEST(DurationHelpers, WritesDurationsInEachForm) {
    EXPECT_EQ(positionalDuration(65), "00:01:05");
    EXPECT_EQ(positionalDuration(3725), "01:02:05");
    EXPECT_EQ(compactDuration(65), "01:05");
    // Compact forms drop leading zero units but keep at least one, so zero seconds is a single
    // "0". Zeros in the middle stay, as in 02:00:01.
    EXPECT_EQ(compactDuration(0), "0");
    EXPECT_EQ(compactDuration(7201), "02:00:01");
    EXPECT_EQ(spelledDuration(3725), "1 hour, 2 minutes, 5 seconds");
    EXPECT_EQ(spelledDuration(60), "0 hours, 1 minute, 0 seconds");
    EXPECT_EQ(compactSpelledDuration(65), "1 minute, 5 seconds");
    EXPECT_EQ(compactSpelledDuration(0), "0 seconds");
    EXPECT_EQ(compactShortSpelledDuration(65), "1 min 5 secs");
    EXPECT_EQ(compactShortSpelledDuration(7201), "2 hs 0 mins 1 sec");
    EXPECT_EQ(minutesAndSecondsDuration(65), "01:05");
    EXPECT_EQ(compactDurationComponents(65), (std::vector<std::string>{"01", "05"}));
}

TEST(DurationHelpers, NonFiniteIntervalsGiveTheEmptyForms) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(positionalDuration(nan).has_value());
    // One empty string, not an empty list.
    EXPECT_EQ(positionalDurationComponents(nan), std::vector<std::string>{""});
    EXPECT_EQ(compactDuration(nan), "");
    EXPECT_EQ(minutesAndSecondsDuration(nan), "");
    EXPECT_EQ(compactSpelledDuration(nan), "0 seconds");
}

TEST(DurationHelpers, MeasuresTheBlockAndPassesItsErrorOn) {
    // Zero is allowed, since an empty block can finish within one clock tick.
    EXPECT_GE(measureDuration([] {}), 0);
    const auto [value, duration] = measureDurationWithResult([] { return 42; });
    EXPECT_EQ(value, 42);
    EXPECT_GE(duration, 0);
    EXPECT_THROW(measureDuration([] { throw std::runtime_error("x"); }), std::runtime_error);
}

} // namespace
} // namespace tamblin
