/*
 * Exercises the notification centre and the calendar matching behind its triggers on a scripted
 * clock. The fixture puts the process-wide centre into a known state at a fixed noon, then each
 * test adds requests or scripts answers, moves the loop by hand and compares what a recording
 * delegate or the centre's getters report. No real time passes, so firing times are checked
 * exactly.
 */
#include "system/notifications/NotificationCenter.hpp"

#include <gtest/gtest.h>

namespace sys::notifications {
namespace {

using namespace std::chrono_literals;

// 2024-03-10 12:00:00 UTC, a Sunday.
const Date noon = Date::fromUnix(1710072000);

class RecordingDelegate : public NotificationCenterDelegate {
public:
    // Answers before returning, so the options are already stored with the notification when a
    // test reads them after the loop has advanced.
    void willPresent(NotificationCenter&, const DeliveredNotification& notification,
                     std::function<void(unsigned)> completion) override {
        presented.push_back(notification.request.identifier);
        completion(presentationOption::banner);
    }
    void didReceive(NotificationCenter&, const DeliveredNotification& notification,
                    const std::string& action, std::function<void()> completion) override {
        responses.push_back(notification.request.identifier + ":" + action);
        completion();
    }
    void openSettings(NotificationCenter&,
                      const std::optional<DeliveredNotification>& notification) override {
        settings.push_back(notification ? notification->request.identifier : "none");
    }
    std::vector<std::string> presented, responses, settings;
};

// Members are built before the constructor body and outlive the destructor body, so the loop
// exists during both resets. The centre is shared by the whole process: without the resets,
// requests, delegates and scripted answers would leak from one test into the next. The date is set
// after the reset, which would otherwise act on it.
struct NotificationCenterTest : ::testing::Test {
    NotificationCenterTest() {
        center.reset();
        center.setCurrentDate(noon);
    }
    ~NotificationCenterTest() override { center.reset(); }

    void add(std::string identifier, std::optional<NotificationTrigger> trigger) {
        center.add(NotificationRequest{std::move(identifier), {}, std::move(trigger)},
                   [](std::exception_ptr error) { EXPECT_FALSE(error); });
    }
    std::size_t pendingCount() {
        std::size_t count = 0;
        // Capturing the local by reference relies on the completion running before the call
        // returns; a deferred one would leave the count at 0.
        center.getPendingNotificationRequests([&](auto requests) { count = requests.size(); });
        return count;
    }

    TestMainLoop loop;
    NotificationCenter& center = NotificationCenter::current();
};

TEST(DateComponents, NextMatchingDateIsTheFirstWholeSecondAfterInTheTimeZone) {
    // Every day at 09:30:00 in Paris (UTC+1 in March before the change).
    const DateComponents daily{std::nullopt, std::nullopt, std::nullopt, 9, 30, 0};
    // Noon UTC is 13:00 in Paris, so 09:30 has passed for today; the next is tomorrow at 08:30
    // UTC, 20 h 30 min later.
    EXPECT_EQ(nextMatchingDate(daily, noon, "Europe/Paris"),
              Date::fromUnix(1710072000 + 20 * 3600 + 30 * 60));
    const DateComponents exact = dateComponents(noon.addingTimeInterval(3.75), "UTC");
    EXPECT_EQ(nextMatchingDate(exact, noon, "UTC"), noon.addingTimeInterval(3));
    // The start itself does not count as a match, and these components name a single moment, so
    // nothing is left to find.
    EXPECT_EQ(nextMatchingDate(exact, noon.addingTimeInterval(3), "UTC"), std::nullopt);
    // On 10 March 2024 that year's leap day is over; years without a 29 February are skipped
    // rather than moved to another day.
    const DateComponents leapDay{std::nullopt, 2, 29, 0, 0, 0};
    EXPECT_EQ(nextMatchingDate(leapDay, noon, "UTC"), Date::fromUnix(1835395200)); // 2028-02-29
}

TEST_F(NotificationCenterTest, TriggersFireOnTheLoopClockAndRepeatingOnesStayPending) {
    auto delegate = std::make_shared<RecordingDelegate>();
    // The centre keeps only a weak reference, so the local pointer has to live until the last
    // delivery.
    center.setDelegate(delegate);
    add("once", TimeIntervalTrigger{60, false});
    add("every", TimeIntervalTrigger{45, true});
    add("calendar", CalendarTrigger{{std::nullopt, std::nullopt, std::nullopt, 12, 2, 0}, false});
    add("elsewhere", LocationTrigger{});
    EXPECT_EQ(pendingCount(), 4u);

    loop.advance(59s);
    EXPECT_EQ(delegate->presented, (std::vector<std::string>{"every"}));
    // Now 150 s after noon. "every" fires at 45, 90 and 135 s, "once" at 60 s and "calendar" at
    // 12:02:00, which is 120 s; the location trigger does not fire by the clock.
    loop.advance(91s);
    EXPECT_EQ(delegate->presented,
              (std::vector<std::string>{"every", "once", "every", "calendar", "every"}));
    EXPECT_EQ(pendingCount(), 2u); // "every" and "elsewhere"
    EXPECT_EQ(center.deliveredNotifications().front().presentationOptions,
              presentationOption::banner);
}

TEST_F(NotificationCenterTest, PromptsOnceAndEnablesOnlyTheAskedOptions) {
    center.setAuthorizationAnswer(2);
    bool granted = false;
    center.requestAuthorization(authorizationOption::sound | authorizationOption::alert,
                                [&](bool allowed, std::exception_ptr) { granted = allowed; });
    // A denial scripted after the first prompt must have no effect: the status is already
    // determined, so the second request neither prompts nor changes it.
    center.setAuthorizationAnswer(1);
    center.requestAuthorization(0, [](bool, std::exception_ptr) {});
    NotificationSettings settings;
    center.getNotificationSettings([&](NotificationSettings read) { settings = read; });
    EXPECT_TRUE(granted);
    EXPECT_EQ(center.promptCount(), 1);
    EXPECT_EQ(settings.authorizationStatus, 2);
    EXPECT_EQ(settings.soundSetting, 2);
    EXPECT_EQ(settings.badgeSetting, 1);
    // Both calls are recorded, prompted or not; 6 is sound (2) plus alert (4).
    EXPECT_EQ(center.authorizationRequests(), (std::vector<unsigned>{6, 0}));
}

TEST_F(NotificationCenterTest, ResponsesAndSettingsRequestsReachTheDelegate) {
    auto delegate = std::make_shared<RecordingDelegate>();
    center.setDelegate(delegate);
    // In the background the delegate is not asked how to present, yet the notification still
    // counts as delivered and can be answered.
    center.setApplicationInForeground(false);
    add("now", std::nullopt);
    loop.runUntilIdle();
    EXPECT_TRUE(delegate->presented.empty());
    EXPECT_TRUE(center.respond("now", defaultActionIdentifier));
    EXPECT_FALSE(center.respond("unknown", defaultActionIdentifier));
    center.requestSettings(std::nullopt);
    center.requestSettings("now");
    EXPECT_EQ(delegate->responses,
              (std::vector<std::string>{std::string("now:") + defaultActionIdentifier}));
    EXPECT_EQ(delegate->settings, (std::vector<std::string>{"none", "now"}));
}

} // namespace
} // namespace sys::notifications
