/*
 * Checks how a user-info update is judged against the info before and after it, and how the
 * start-up info follows the locale, time zone and moment. The comparison descends into nested
 * objects and names inner keys by their dotted path. The start-up test feeds two of its own
 * results to that comparison, so it depends on both functions.
 */
#include "libs/analytics/Sources/Core/UserInfoUpdates.hpp"

#include <gtest/gtest.h>

namespace vesko {
namespace {

using tamblin::JSONValue;
using Keys = std::vector<std::string>;

TEST(UserInfoUpdates, ComparisonTable) {
    const auto zone = [](int seconds, const char* name) {
        return JSONValue::object({{"seconds", JSONValue::int_(seconds)},
                                  {"name", JSONValue::string(name)},
                                  {"daylight_saving", JSONValue::bool_(false)}});
    };
    struct Row {
        const char* what;
        JSONValue::Object oldInfo;
        JSONValue::Object newInfo;
        JSONValue::Object update;
        Keys updated;
        Keys lost;
    };
    // A key counts as updated when the new info holds the requested value and the old info did
    // not, and as lost when the new info does not hold it. In "deep", c goes from 1 to 2 as
    // requested and gives a.b.c, while d was requested as 3 but is absent from the new info and
    // gives a.b.d. In "object over a value" there is no old object to descend into, so the key is
    // reported whole as m, not m.x.
    const Row rows[] = {
        {"added", {}, {{"a", 1}}, {{"a", 1}}, {"a"}, {}},
        {"equal", {{"a", 1}}, {{"a", 1}}, {{"a", 1}}, {}, {}},
        {"null kept null",
         {{"n", JSONValue::null()}},
         {{"n", JSONValue::null()}},
         {{"n", JSONValue::null()}},
         {},
         {}},
        {"changed", {{"a", 1}}, {{"a", 2}}, {{"a", 2}}, {"a"}, {}},
        {"not kept", {}, {}, {{"a", 1}, {"o", JSONValue::object({})}}, {}, {"a", "o"}},
        {"nested dotted",
         {{"timezone", zone(3600, "Europe/Berlin")}},
         {{"timezone", zone(0, "Europe/London")}},
         {{"timezone", zone(0, "Europe/London")}},
         {"timezone.name", "timezone.seconds"},
         {}},
        {"object over a value",
         {{"m", 1}},
         {{"m", JSONValue::object({{"x", 1}})}},
         {{"m", JSONValue::object({{"x", 1}})}},
         {"m"},
         {}},
        {"deep",
         {{"a", JSONValue::object({{"b", JSONValue::object({{"c", 1}})}})}},
         {{"a", JSONValue::object({{"b", JSONValue::object({{"c", 2}})}})}},
         {{"a", JSONValue::object({{"b", JSONValue::object({{"c", 2}, {"d", 3}})}})}},
         {"a.b.c"},
         {"a.b.d"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto changes = compareUserInfo(row.oldInfo, row.newInfo, row.update);
        EXPECT_EQ(changes.updatedKeys, row.updated);
        EXPECT_EQ(changes.lostKeys, row.lost);
    }
}

TEST(UserInfoUpdates, StartupKeysFollowTheLocaleAndTimeZone) {
    sys::TestMainLoop loop;
    VeskoDependencies deps;
    deps.locale = sys::Locale{"fr_CA"};
    deps.timeZone = sys::TimeZone{"America/Toronto"};
    deps.currentAppVersion = "3.1";
    // This moment falls in standard time, five hours behind UTC: -5 * 3600 = -18000 seconds.
    const auto winter = startupUserInfo(deps, sys::Date::fromUnix(1'700'000'000));
    EXPECT_EQ(winter.at("app_language"), JSONValue::string("fr"));
    EXPECT_EQ(winter.at("country"), JSONValue::string("CA"));
    // The key is present with a null value; at() would throw if it were left out.
    EXPECT_EQ(winter.at("is_frozen_app"), JSONValue::null());
    EXPECT_EQ(winter.at("timezone"),
              JSONValue::object({{"seconds", JSONValue::int_(-18000)},
                                 {"name", JSONValue::string("America/Toronto")},
                                 {"daylight_saving", JSONValue::bool_(false)}}));
    // This moment falls in daylight saving time, so the offset and the flag change while the zone
    // name does not, and only two dotted keys are reported.
    const auto summer = startupUserInfo(deps, sys::Date::fromUnix(1'690'000'000));
    EXPECT_EQ(compareUserInfo(winter, summer, summer).updatedKeys,
              (Keys{"timezone.daylight_saving", "timezone.seconds"}));

    // A locale without a region leaves the country key out instead of setting it to null.
    deps.locale = sys::Locale{"en"};
    EXPECT_FALSE(startupUserInfo(deps, sys::Date::now()).contains("country"));
}

} // namespace
} // namespace vesko
