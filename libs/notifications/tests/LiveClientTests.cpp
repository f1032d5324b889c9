/*
 * Drives the client that live() builds against the process-wide notification centre, with
 * recorders in place of analytics and diagnostics. A fixture test tells the centre what to hold or
 * answer, makes a client, runs its tasks on a test main loop, then compares the centre's state and
 * the recorded calls. Reports, stored state and handlers arrive asynchronously, so tests pump the
 * loop until a condition holds before they check it. The centre outlives every test, so the
 * fixture resets it before and after each one. The last two tests need no client and check how
 * presentation options become bits.
 */
#include "libs/notifications/Implementation/CenterOperations.hpp"
#include "libs/notifications/Implementation/NotificationStateManager.hpp"
#include "libs/notifications/Implementation/TorvUserNotificationsLive.hpp"
#include "libs/testing/Recorders.hpp"
#include "system/foundation/OperatingSystemVersion.hpp"
#include "system/runtime/MainLoop.hpp"

#include <atomic>
#include <gtest/gtest.h>

namespace torvusernotifications {
namespace {

using testsupport::RecordingLurkwell;
using testsupport::RecordingVesko;
using testsupport::VeskoCall;
namespace un = sys::notifications;

// 2024-03-10 12:00:00 UTC. The centre gets this fixed date, so triggers do not depend on when the
// tests run.
const sys::Date noon = sys::Date::fromUnix(1710072000);

struct LiveClientTest : ::testing::Test {
    LiveClientTest() {
        center.reset();
        center.setCurrentDate(noon);
    }
    ~LiveClientTest() override {
        // State updates report to the recorders; let them run before the recorders go.
        NotificationStateManager::waitForUpdates();
        center.reset();
    }

    // Every client made in one test shares the fixture's persistence and recorders, so calling
    // this twice acts like two launches over one stored state. The default strategy leaves the
    // centre's delegate alone; tests that need deliveries or answers to reach the client pass
    // setAndMaintain.
    TorvUserNotifications make(DelegateStrategy strategy = DelegateStrategy::doNotSet,
                               std::vector<PresentationOption> options = {}) {
        return live(strategy, persistence, vesko.client(), std::move(options),
                    secretmenu::SecretMenu::noop(), lurkwell.client());
    }
    // Spawns the task and pumps the loop until it is done, so a test can call a coroutine like a
    // plain function. get() hands back the result or rethrows what the task threw, which the
    // EXPECT_THROW checks rely on.
    template <class T>
    T run(sys::Task<T> task) {
        auto handle = sys::spawn(loop, std::move(task));
        loop.runUntil([&] { return handle.isDone(); });
        return handle.get();
    }
    static Request request(std::string id, Trigger trigger, UserInfo userInfo = {}) {
        return Request(NotificationID(std::move(id)),
                       Content("Title " + id, "Body", std::nullopt, {}, std::move(userInfo)),
                       std::move(trigger));
    }

    sys::TestMainLoop loop;
    // A reference to the one shared centre, not an instance of the fixture's own; whatever a test
    // leaves in it would reach the next test without the resets.
    un::NotificationCenter& center = un::NotificationCenter::current();
    // The key has 32 characters and the initialisation vector 16, the sizes AES-256 needs. The
    // defaults live in memory, so nothing is read from or left on the machine.
    StatePersistence persistence{"0123456789abcdef0123456789abcdef",
                                 sys::dataFromString("fedcba9876543210"),
                                 sys::UserDefaults::inMemory()};
    RecordingVesko vesko;
    RecordingLurkwell lurkwell;
};

TEST_F(LiveClientTest, SchedulesListsAndDeletesPendingRequests) {
    const auto client = make();
    EXPECT_TRUE(run(client.scheduledNotificationRequests()).empty());
    for (const char* id : {"a", "b", "c"}) {
        EXPECT_EQ(run(client.scheduleLocalNotification(request(id, Trigger::timeInterval(60)))),
                  NotificationID(id));
    }
    // An empty ID list must delete nothing rather than count as "no filter": all three requests
    // are still pending afterwards.
    client.deleteScheduledNotifications(
        TorvUserNotifications::DeleteScheduledNotificationsParameters::matchingIDs({}));
    EXPECT_EQ(run(client.scheduledNotificationRequests()).size(), 3u);
    client.deleteScheduledNotifications(
        TorvUserNotifications::DeleteScheduledNotificationsParameters::matchingIDs(
            {NotificationID("a")}));
    EXPECT_EQ(run(client.scheduledNotificationRequests()).count(NotificationID("a")), 0u);

    // An instantaneous request is delivered at once and never waits among the pending ones, so
    // deleting all the scheduled requests leaves exactly this one delivered notification.
    run(client.scheduleLocalNotification(request("now", Trigger::instantaneous())));
    client.deleteScheduledNotifications(
        TorvUserNotifications::DeleteScheduledNotificationsParameters::all());
    EXPECT_TRUE(run(client.scheduledNotificationRequests()).empty());
    EXPECT_EQ(center.deliveredNotifications().size(), 1u); // delivered ones stay

    // The centre's refusal has to come out of the schedule task as the same exception type, not be
    // swallowed.
    center.failNextAdd(std::make_exception_ptr(std::runtime_error("refused")));
    EXPECT_THROW(run(client.scheduleLocalNotification(request("x", Trigger::timeInterval(1)))),
                 std::runtime_error);
}

TEST_F(LiveClientTest, AsksOnlyWhileUndeterminedAndReportsTheNewPermission) {
    // Raw status 2 is what the centre will answer with, and the client maps it to authorized.
    center.setAuthorizationAnswer(2);
    const auto client = make();
    // The client reads the permission once as it is made; that read must be over before the
    // prompt, or it may see the new permission and report the change before the request.
    NotificationStateManager::waitForUpdates();
    EXPECT_EQ(run(client.askUserForNotificationPermission({})), AuthorizationStatus::authorized);
    // An empty option list reaches the system as mask 0. The second request, for alert, adds no
    // prompt: the permission is decided by then, so the client only returns the known status and
    // promptCount() stays at 1.
    EXPECT_EQ(center.authorizationRequests(), (std::vector<unsigned>{0}));
    EXPECT_EQ(run(client.askUserForNotificationPermission({AuthorizationOption::alert})),
              AuthorizationStatus::authorized);
    EXPECT_EQ(center.promptCount(), 1);
    // The tasks can finish before their reports arrive, so wait for both calls before comparing
    // their order.
    loop.runUntil([&] { return vesko.all().size() == 2; });
    EXPECT_EQ(vesko.actionNames(), (std::vector<std::string>{"notification_permission_requested",
                                                             "notification_permission_changed"}));
    EXPECT_EQ(vesko.all().at(1).info.at("authorization_options"),
              tamblin::JSONValue::array({"provisional"}));
}

// When the system call throws, the caller sees the exception, the status stays notDetermined and
// neither the request nor a change is reported.
TEST_F(LiveClientTest, ARefusedPromptFailsAndChangesNothing) {
    const auto client = make();
    center.failNextAuthorizationRequest(std::make_exception_ptr(std::runtime_error("no")));
    EXPECT_THROW(run(client.askUserForNotificationPermission({AuthorizationOption::badge})),
                 std::runtime_error);
    EXPECT_EQ(run(client.authorizationStatus()), AuthorizationStatus::notDetermined);
    EXPECT_TRUE(vesko.all().empty());
}

TEST_F(LiveClientTest, StatusesAndOptionsMapFromTheSystemSettings) {
    // One row of raw system settings with the status and options expected from it. The first
    // number is the system's status and a 2 in a later place marks an enabled setting.
    struct Case {
        un::NotificationSettings settings;
        AuthorizationStatus status;
        std::set<AuthorizationOption> options;
    };
    // In the second row, status 4 gives authorized plus the provisional option, the 2 after it
    // gives badge, and the final true gives providesAppNotificationSettings. Status 7 is no status
    // the client knows and falls back to notDetermined. With status 1 and every setting at 1 the
    // option set is empty.
    const std::vector<Case> cases{
        {{3, 1, 1, 1, 1, false},
         AuthorizationStatus::provisional,
         {AuthorizationOption::provisional}},
        {{4, 2, 0, 0, 0, true},
         AuthorizationStatus::authorized,
         {AuthorizationOption::badge, AuthorizationOption::providesAppNotificationSettings,
          AuthorizationOption::provisional}},
        {{7, 0, 0, 2, 0, false}, AuthorizationStatus::notDetermined, {AuthorizationOption::alert}},
        {{1, 1, 1, 1, 1, false}, AuthorizationStatus::denied, {}},
    };
    const auto client = make();
    for (const Case& each : cases) {
        center.setSettings(each.settings);
        EXPECT_EQ(run(client.askUserForNotificationPermission({})), each.status);
        const Authorization read = authorizationFrom(each.settings);
        EXPECT_EQ(read.authOptions, each.options);
    }
    // Not even the row that maps to notDetermined may open a prompt, as its raw status 7 is not
    // the system's undetermined value.
    EXPECT_EQ(center.promptCount(), 0);
}

TEST_F(LiveClientTest, TheLaunchRefreshReportsAPermissionChangedWhileNotRunning) {
    center.setSettings({2, 2, 2, 2, 1, false});
    {
        // The returned client is dropped at once; the refresh started while making it must still
        // report and store the permission.
        make();
        loop.runUntil([&] { return vesko.all().size() == 1; });
        // The second client compares the system's settings with the stored state, so the first
        // state has to be written before the settings change.
        loop.runUntil(
            [&] { return persistence.userDefaults.data("TorvUserNotifications").has_value(); });
    }
    center.setSettings({1, 1, 1, 1, 1, false}); // turned off in the system settings
    make();
    loop.runUntil([&] { return vesko.all().size() == 2; });
    EXPECT_EQ(vesko.all().at(1).info.at("authorization_status"), tamblin::JSONValue("denied"));
}

// The handlers must run one after the other, and the presentation options reach the system only
// through the completion that follows them.
TEST_F(LiveClientTest, DeliveriesRunTheHandlersInOrderThenComplete) {
    const auto client = make(DelegateStrategy::setAndMaintain,
                             {PresentationOption::badge, PresentationOption::sound});
    auto order = std::make_shared<testsupport::Recorded<std::string>>();
    const auto incoming = [order](std::string name) {
        return TorvUserNotifications::EventHandler{
            TorvUserNotifications::EventHandler::IncomingNotification{
                [order, name](Request request) -> sys::Task<> {
                    order->add(name + " start " + request.notificationID.rawValue);
                    // Suspends each handler halfway. If the client started both at once, "second
                    // start" would land between "first start" and "first end".
                    co_await sys::yieldNow();
                    order->add(name + " end");
                }}};
    };
    run(client.registerEventHandlers({incoming("first"), incoming("second")}));
    run(client.scheduleLocalNotification(request("n", Trigger::timeInterval(5))));
    // Moves the loop's clock by exactly the trigger's interval, which delivers the request; at(0)
    // below would throw if nothing had been delivered.
    loop.advance(std::chrono::seconds(5));
    loop.runUntil(
        [&] { return center.deliveredNotifications().at(0).presentationOptions.has_value(); });
    // badge is 1 and sound is 2, so the two options together give 3.
    EXPECT_EQ(center.deliveredNotifications().at(0).presentationOptions, 3u);
    EXPECT_EQ(order->all(), (std::vector<std::string>{"first start n", "first end",
                                                      "second start n", "second end"}));
}

TEST_F(LiveClientTest, AnAnswerRunsItsHandlersAndIsReportedWithTheUserInfo) {
    const auto client = make(DelegateStrategy::setAndMaintain);
    auto settings = std::make_shared<testsupport::Recorded<std::string>>();
    run(client.registerEventHandlers({TorvUserNotifications::EventHandler{
        TorvUserNotifications::EventHandler::ShowNotificationSettings{
            [settings](std::optional<Request> from) -> sys::Task<> {
                settings->add(from ? from->notificationID.rawValue : "none");
                co_return;
            }}}}));
    // The user info mixes key and value types on purpose. In the report the integer key 1 becomes
    // "1", the three data bytes become the text "3 bytes", and the nested map stays an object with
    // its integer kept as a number.
    UserInfo nested{{"k", {std::int64_t{2}}}};
    run(client.scheduleLocalNotification(request("n", Trigger::instantaneous(),
                                                 {{std::int64_t{1}, {std::string("one")}},
                                                  {"nested", {nested}},
                                                  {"bytes", {sys::Data{1, 2, 3}}}})));
    std::atomic<bool> completed = false;
    // The request was instantaneous, so "n" is already delivered and can be answered. The
    // completion has to be called on the main thread.
    ASSERT_TRUE(center.respond("n", un::defaultActionIdentifier, [&] {
        EXPECT_TRUE(sys::mainLoop().isMainThread());
        completed = true;
    }));
    // Opening the settings without a notification passes an empty optional to the handler,
    // recorded as "none". The answer and this request finish independently, so the wait covers
    // both.
    center.requestSettings(std::nullopt);
    loop.runUntil([&] { return completed.load() && settings->all().size() == 1; });
    // A single entry shows that the default answer to "n" did not run the settings handler.
    EXPECT_EQ(settings->all(), (std::vector<std::string>{"none"}));
    const VeskoCall activated = vesko.all().back();
    EXPECT_EQ(activated.name, "app_activated_from_notification");
    EXPECT_EQ(activated.info.at("notification_id"), tamblin::JSONValue("n"));
    EXPECT_EQ(activated.info.at("notification_user_info"),
              tamblin::JSONValue::object(
                  {{"1", "one"},
                   {"bytes", "3 bytes"},
                   {"nested", tamblin::JSONValue::object({{"k", tamblin::JSONValue::int_(2)}})}}));
}

// Sets itself as the centre's delegate and puts itself back whenever replaced, a bounded number
// of times.
class Fighter : public un::NotificationCenterDelegate,
                public std::enable_shared_from_this<Fighter> {
public:
    void willPresent(un::NotificationCenter&, const un::DeliveredNotification&,
                     std::function<void(unsigned)>) override {}
    void didReceive(un::NotificationCenter&, const un::DeliveredNotification&, const std::string&,
                    std::function<void()>) override {}
    void openSettings(un::NotificationCenter&,
                      const std::optional<un::DeliveredNotification>&) override {}
    // Observes before setting itself, so that even the first replacement is noticed. The callback
    // skips its own setDelegate, since the delegate is then this object, and counts the other
    // changes: it puts itself back up to 99 times and gives up when resets reaches 100.
    // weak_from_this() needs the object to be owned by a shared_ptr.
    void fight(un::NotificationCenter& center) {
        token = center.observeDelegate([this, &center] {
            if (center.delegate().get() != this && ++resets < 100) {
                center.setDelegate(weak_from_this());
            }
        });
        center.setDelegate(weak_from_this());
    }
    // Holds the observation made in fight(); the test drops it once the contest is decided.
    std::shared_ptr<void> token;
    int resets = 0;
};

TEST_F(LiveClientTest, TheDelegateIsMaintainedButTwoMaintainersStopFighting) {
    const auto client = make(DelegateStrategy::setAndMaintain);
    const auto ours = center.delegate();
    auto other = std::make_shared<Fighter>();
    // Another delegate and an empty one are both replaced right away, within setDelegate, which is
    // why the checks need no loop run.
    center.setDelegate(other);
    EXPECT_EQ(center.delegate(), ours);
    center.setDelegate({});
    EXPECT_EQ(center.delegate(), ours);

    // A maintainer yields to another client's delegate: after the second client is made, the
    // centre holds a different UserNotificationCenter and the first does not take its place back.
    const auto second = make(DelegateStrategy::setAndMaintain);
    const auto secondDelegate = center.delegate();
    EXPECT_NE(secondDelegate, ours);
    EXPECT_TRUE(std::dynamic_pointer_cast<UserNotificationCenter>(secondDelegate));

    other->fight(center);
    // The fighter stops by itself only at 100, so a lower count means that the clients' side
    // stopped first; without their limit the two sides would replace each other until the
    // fighter's bound.
    EXPECT_LT(other->resets, 100); // the maintainers gave up within the turn
    EXPECT_EQ(center.delegate(), other);
    other->token.reset();
}

TEST(PresentationOptions, BitsFollowTheSystemValues) {
    EXPECT_EQ(unNotificationPresentationOption({}), 0u);
    // alert is 4, list 8 and banner 16, which add up to 28 whatever their order in the list.
    EXPECT_EQ(
        unNotificationPresentationOption(
            {PresentationOption::list, PresentationOption::banner, PresentationOption::alert}),
        28u);
}

// The threadsafe style runs the test program afresh for the child instead of only forking, which
// matters once earlier tests have started threads. The version is set inside the statement, so it
// changes in the child alone and later tests keep theirs.
TEST(PresentationOptionsDeathTest, ListBeforeSystemFourteenStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            sys::OperatingSystemVersion::setCurrent({13, 0, 0});
            unNotificationPresentationOption({PresentationOption::list});
        },
        "list is only available starting iOS 14.0");
}

} // namespace
} // namespace torvusernotifications
