/*
 * Checks the long date text of several locales, the replaceable clock behind Date::now and the
 * reading of ISO 8601 date-times. The zone is passed in as UTC, so the host's own zone does not
 * change the expected days.
 */
#include "system/foundation/DateStyle.hpp"

#include <gtest/gtest.h>

namespace sys {
namespace {

TEST(DateStyle, LongStyleFollowsTheLocale) {
    const Date date = Date::fromUnix(1714557600); // 2024-05-01 10:00 UTC
    const TimeZone utc{"UTC"};
    EXPECT_EQ(longDateString(date, Locale{"en_US"}, utc), "May 1, 2024");
    EXPECT_EQ(longDateString(date, Locale{"de_DE"}, utc), "1. Mai 2024");
    EXPECT_EQ(longDateString(date, Locale{"en_GB"}, utc), "1 May 2024");
}

// A fixed clock answers its moment until it is let go; then the system clock runs again.
TEST(DateStyle, AFixedClockAnswersItsMomentUntilLetGo) {
    const Date moment = Date::fromUnix(1709632800); // 2024-03-05 10:00 UTC
    // The fixed moment is set by a static call and does not end with a scope, so it has to be let
    // go below or later code would still read March 2024.
    Date::fixNow(moment);
    EXPECT_EQ(Date::now(), moment);
    EXPECT_EQ(longDateString(Date::now(), Locale{"en_US"}, TimeZone{"UTC"}), "March 5, 2024");
    Date::fixNow(std::nullopt);
    const double system =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The clocks are read one after the other, so they cannot be compared for equality.
    EXPECT_NEAR(Date::now().timeIntervalSince1970(), system, 60);
}

TEST(DateStyle, ReadsInternetDateTimesOnly) {
    EXPECT_EQ(iso8601InternetDateTime("2024-05-01T10:00:00Z"), Date::fromUnix(1714557600));
    EXPECT_EQ(iso8601InternetDateTime("2024-05-01T12:00:00+02:00"), Date::fromUnix(1714557600));
    for (const char* text : {"", "2024-05-01", "tomorrow", "2024-13-01T10:00:00Z",
                             "2024-05-01T10:00:00", "2024-05-01T10:00:00Zjunk", "0001-01-01"}) {
        EXPECT_EQ(iso8601InternetDateTime(text), std::nullopt) << text;
    }
}

} // namespace
} // namespace sys
