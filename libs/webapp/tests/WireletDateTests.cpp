/*
 * Checks that WireletDate turns moments into local calendar components and back, and how it prints
 * and encodes. The fixture fixes the time zone through an environment variable, so the results do
 * not depend on the machine.
 */
#include "libs/webapp/Implementation/Events/WireletDate.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace wirelet {
namespace {

// Runs a test in Berlin's time zone, an hour (two in summer) ahead of UTC.
class WireletDateTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("VELMORA_TIME_ZONE", "Europe/Berlin", 1); }
    void TearDown() override { unsetenv("VELMORA_TIME_ZONE"); }
};

TEST_F(WireletDateTest, ComponentsAreLocalAndMakeTheSameDateAgain) {
    // 2024-07-01 22:30:15.25 UTC is 2024-07-02 00:30:15.25 in Berlin.
    const auto moment = sys::Date::fromUnix(1719873015.25);
    const WireletDate date(moment);
    EXPECT_EQ(date, WireletDate(2024, 7, 2, 0, 30, 15, 250'000'000));
    ASSERT_TRUE(date.date());
    EXPECT_NEAR(date.date()->timeIntervalSince1970(), moment.timeIntervalSince1970(), 1e-6);
    // The text is in UTC with milliseconds, so it shows July 1 although the components say July 2.
    EXPECT_EQ(date.description(), "2024-07-01T223015.250");
}

TEST_F(WireletDateTest, ComponentsThatMakeNoDateHaveNone) {
    // In order: the default value, February 29 in a year that is no leap year, month 13, hour 24,
    // and a nanosecond count one past the largest, 999'999'999.
    for (const auto& date :
         {WireletDate(), WireletDate(2023, 2, 29, 0, 0, 0, 0), WireletDate(2024, 13, 1, 0, 0, 0, 0),
          WireletDate(2024, 1, 1, 24, 0, 0, 0), WireletDate(2024, 1, 1, 0, 0, 0, 1'000'000'000)}) {
        EXPECT_EQ(date.date(), std::nullopt);
        EXPECT_EQ(date.description(), "Invalid Date");
    }
    EXPECT_EQ(WireletDate(sys::Date{std::numeric_limits<double>::infinity()}), WireletDate());
}

TEST_F(WireletDateTest, JSONFormNeedsAllSevenMembers) {
    const WireletDate date(2024, 1, 2, 3, 4, 5, 6);
    const auto json = sys::JSONEncoder().encodeToString(date);
    EXPECT_EQ(json,
              R"({"day":2,"hour":3,"minute":4,"month":1,"nanosecond":6,"second":5,"year":2024})");
    EXPECT_EQ(sys::JSONDecoder().decode<WireletDate>(json), date);
    // The same text without nanosecond: a missing member is an error and is not read as zero.
    EXPECT_THROW(sys::JSONDecoder().decode<WireletDate>(std::string_view(
                     R"({"day":2,"hour":3,"minute":4,"month":1,"second":5,"year":2024})")),
                 sys::DecodingError);
}

} // namespace
} // namespace wirelet
