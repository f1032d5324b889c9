/*
 * Checks the conversions between the library's requests and contents and the system's notification
 * types, in both directions. The fixture fixes the notification center's clock and time zone, so
 * next trigger dates can be compared with exact values. Most checks send a value to the system
 * form and back, then look at what survives and what changes on the way.
 */
#include "libs/notifications/Implementation/NotificationConversion.hpp"
#include "system/notifications/NotificationCenter.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>

namespace torvusernotifications {
namespace {

// 2024-03-10 12:00:00 UTC.
const sys::Date noon = sys::Date::fromUnix(1710072000);

// The center is reached through current() and outlives a single test, so it is reset both before
// and after each one.
struct ConversionTest : ::testing::Test {
    // The members, though declared below, are initialised before this body runs, so center is
    // already bound here.
    ConversionTest() {
        center.reset();
        center.setCurrentDate(noon);
        center.setTimeZone("Europe/Paris");
    }
    ~ConversionTest() override { center.reset(); }

    // Only the trigger varies between requests; the rest is a minimal fixed content.
    static Request request(Trigger trigger) {
        return Request(NotificationID("n"), Content("Title", "Body", std::nullopt, {}, {}),
                       std::move(trigger));
    }

    sys::TestMainLoop loop;
    un::NotificationCenter& center = un::NotificationCenter::current();
};

TEST_F(ConversionTest, TriggersConvertBothWays) {
    // Year, month and day stay open, so this matches 09:30 on any day.
    const sys::DateComponents nineThirty{std::nullopt, std::nullopt, std::nullopt, 9, 30, 0};
    // The fraction must be dropped: 90.6 seconds is expected to become 90, where rounding would
    // give 91.
    const sys::Date later = noon.addingTimeInterval(90.6);
    struct Case {
        Trigger trigger;
        std::optional<sys::Date> next;
    };
    // In the repeating date case, noon UTC is 13:00 in Paris, so 09:30 local (08:30 UTC,
    // 1710059400) has already passed and the next match is 86400 seconds later.
    const std::vector<Case> cases{
        {Trigger::timeInterval(60), noon.addingTimeInterval(60)},
        {Trigger::repeatingTimeInterval(30), noon.addingTimeInterval(30)},
        {Trigger::date(later), noon.addingTimeInterval(90)}, // to the whole second
        {Trigger::repeatingDate(nineThirty), sys::Date::fromUnix(1710059400 + 86400)},
        {Trigger::instantaneous(), std::nullopt},
    };
    // The loop compares only which alternative the trigger holds after the round trip; the carried
    // values are checked after it.
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Request original = request(cases[index].trigger);
        EXPECT_EQ(nextTriggerDate(original), cases[index].next) << index;
        const Request back = requestFrom(unNotificationRequest(original));
        EXPECT_EQ(back.trigger.kind.index(), original.trigger.kind.index()) << index;
    }
    // std::get throws if the trigger came back as another kind, so this also checks the
    // alternative.
    const auto date = std::get<Trigger::Date>(
        requestFrom(unNotificationRequest(request(Trigger::date(later)))).trigger.kind);
    EXPECT_EQ(date.date, noon.addingTimeInterval(90));
    const auto every = std::get<Trigger::RepeatingTimeInterval>(
        requestFrom(unNotificationRequest(request(Trigger::repeatingTimeInterval(30))))
            .trigger.kind);
    EXPECT_EQ(every.seconds, 30);
}

TEST_F(ConversionTest, TriggersWithoutANextDateOrOfOtherKindsComeBackInstantaneous) {
    // One minute before the center's current time, so this trigger has no date left on which to
    // fire.
    const un::NotificationRequest past{
        "past",
        {},
        un::CalendarTrigger{sys::dateComponents(noon.addingTimeInterval(-60), "Europe/Paris"),
                            false}};
    const un::NotificationRequest region{"region", {}, un::LocationTrigger{}};
    EXPECT_TRUE(std::holds_alternative<Trigger::Instantaneous>(requestFrom(past).trigger.kind));
    const Request regionRequest = requestFrom(region);
    EXPECT_TRUE(std::holds_alternative<Trigger::Instantaneous>(regionRequest.trigger.kind));
    EXPECT_EQ(nextTriggerDate(regionRequest), std::nullopt);
    // In the other direction, an instantaneous trigger becomes an absent system trigger.
    EXPECT_FALSE(unNotificationRequest(request(Trigger::instantaneous())).trigger);
}

TEST_F(ConversionTest, ContentGetsTheDefaultSoundAndComesBackWithTheSystemsTexts) {
    // Sound is left out on purpose, so the default sound expected below must come from the
    // conversion.
    const Content content("Title", "Body", std::nullopt, {{"a", "file:///a.png"}},
                          {{std::int64_t{1}, {std::string("one")}}}, std::int64_t{3}, "category");
    const un::NotificationContent system = unNotificationContent(content);
    EXPECT_EQ(system.sound, un::NotificationSound::defaultSound());
    EXPECT_EQ(system.badge, 3);
    EXPECT_EQ(system.categoryIdentifier, "category");
    EXPECT_EQ(system.userInfo, content.currentUserInfo());

    // The round trip is not an identity: the absent subtitle returns as empty text and the absent
    // count as 0, while the target content identifier stays absent.
    const Content back = contentFrom(system);
    EXPECT_EQ(back.sound, un::NotificationSound::defaultSound());
    EXPECT_EQ(back.subtitle, "");
    EXPECT_EQ(back.summaryArgumentCount, 0);
    EXPECT_EQ(back.targetContentIdentifier, std::nullopt);
    EXPECT_EQ(back.attachments, content.attachments);
    // Compares the pointers, not the maps.
    EXPECT_NE(back.userInfo, content.userInfo); // a box of its own
}

} // namespace
} // namespace torvusernotifications
