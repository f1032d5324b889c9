/*
 * Checks the manager mostly by the events it leaves pending and by the values it stores. The
 * fixture supplies in-memory stores, a virtual scheduler and test queues; a test starts a manager,
 * acts on it, then drains the storage queue and reads the pending list. The stores belong to the
 * fixture, so a second manager started over them plays the next launch. Tests that track from
 * several threads put a live serial queue in place of the test queue and wait for it to finish
 * before they read.
 */
#include "libs/analytics/Sources/Core/UserInfo.hpp"
#include "libs/analytics/Sources/Core/VeskoManagerImpl.hpp"
#include "libs/analytics/VeskoWitness.hpp"
#include "libs/analytics/tests/AnalyticsFakes.hpp"
#include "libs/storage/TorvChronel/OperationQueue.hpp"
#include "libs/storage/TorvChronel/TestQueue.hpp"
#include "libs/storage/TorvChronel/TestScheduler.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace vesko {
namespace {

using tamblin::JSONValue;

// `std::get` throws when the value is not a list or an element is not a text, so an event of the
// wrong shape fails the test instead of giving a shorter list.
std::vector<std::string> texts(const JSONValue& value) {
    std::vector<std::string> result;
    for (const auto& element : std::get<JSONValue::Array>(value.payload())) {
        result.push_back(std::get<std::string>(element.payload()));
    }
    return result;
}

// A queue that drops its work, thread-safely.
class DiscardingQueue : public torvchronel::Queue {
public:
    void add(std::function<void()>) override {}
    void add(std::shared_ptr<sys::Operation>) override {}
    void cancelAllOperations() override {}
};

// A manager over in-memory stores, a virtual scheduler and queues the test drains, with
// automatic sessions driven by the test's triggers.
class AnalyticsManagerTest : public ::testing::Test {
protected:
    // Each call gives a new record that points to the same stores, queues and listener, which is
    // how two managers come to share stored state. A test may replace single fields before it
    // passes the record to `start`.
    VeskoDependencies dependencies() {
        VeskoDependencies deps;
        deps.kvStorage = kv_;
        deps.secretsStorage = secrets_.store;
        deps.idProvider = ids_;
        deps.currentAppVersion = "2.0";
        deps.bundleVersion = "200";
        deps.locale = sys::Locale{"de_DE"};
        deps.timeZone = sys::TimeZone{"Europe/Berlin"};
        deps.torvID = "app";
        deps.wicketKey = "key";
        deps.backgroundTaskScheduler = BackgroundTaskScheduler::noop();
        deps.scheduler = scheduler_;
        deps.syncQueue = syncQueue_;
        deps.eventStorageQueue = storageQueue_;
        // Asked anew at each check, so a test moves the app to the background by setting the flag.
        // The closure holds the fixture's address and must not be called after the fixture is
        // gone.
        deps.backgroundChecker = BackgroundChecker{[this] { return inBackground_.load(); }};
        deps.storefrontProvider = [] { return std::nullopt; };
        deps.sessionListener = listener_.witness;
        // Set after the witness is copied in; the other way round the copy would overwrite it.
        deps.sessionListener.disableAutomaticSession = false;
        return deps;
    }

    // The start's events may still wait in the storage queue on return; `events` runs them.
    std::shared_ptr<VeskoManagerImpl> started() {
        auto manager = std::make_shared<VeskoManagerImpl>();
        manager->start(dependencies());
        return manager;
    }

    // Runs the queued storage work on the calling thread until none is left, including work added
    // meanwhile, and then reads the list. The list is everything still pending, not just what is
    // new since the last call, so a test that wants only later events removes the earlier ones
    // first.
    std::vector<StoredEvent> events(const VeskoManagerImpl& manager) {
        while (!storageQueue_->isEmpty()) {
            storageQueue_->runNextOperation();
        }
        return manager.eventStorage()->pendingEvents();
    }

    // Gives a compact form for comparing order: a session event with the subtype "session_start"
    // becomes "Session:session_start", while an event without a subtype, such as "Install", keeps
    // its type alone.
    static std::vector<std::string> kinds(const std::vector<StoredEvent>& events) {
        std::vector<std::string> result;
        for (const auto& event : events) {
            auto kind = event.type.text();
            if (auto subtype = event.data.find("subtype"); subtype != event.data.end()) {
                kind += ":" + std::get<std::string>(subtype->second.payload());
            }
            result.push_back(kind);
        }
        return result;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    sys::TestMainLoop loop_;
    // Atomic, because the background check may be asked from a queue's thread.
    std::atomic<bool> inBackground_ = false;
    testing::MemorySecrets secrets_;
    std::shared_ptr<storages::KVStorage> kv_ = testing::memoryKVStorage();
    std::shared_ptr<testing::FakeIdProvider> ids_ = std::make_shared<testing::FakeIdProvider>();
    std::shared_ptr<torvchronel::TestScheduler> scheduler_ =
        std::make_shared<torvchronel::TestScheduler>();
    // No test here runs this queue, so work placed on it stays undone and takes no event out of
    // the pending list.
    std::shared_ptr<torvchronel::TestQueue> syncQueue_ = std::make_shared<torvchronel::TestQueue>();
    std::shared_ptr<torvchronel::TestQueue> storageQueue_ =
        std::make_shared<torvchronel::TestQueue>();
    SessionListener::ManualSessionListener listener_;
};

TEST_F(AnalyticsManagerTest,
       FirstStartReportsUserInfoThenInstallThenSessionAndASecondStartOnlySessions) {
    // Has to be set before the start, which decides by it whether to report an install.
    ids_->keychainCreation = testing::Id::CreationType::justGenerated;
    auto first = started();
    const auto firstEvents = events(*first);
    ASSERT_EQ(kinds(firstEvents),
              (std::vector<std::string>{"UserInfoUpdated", "Install", "Session:session_start"}));
    // Only the presence of these keys is checked, so further keys or another order do not break
    // the test.
    const auto updated = texts(firstEvents[0].data.at("updated_keys"));
    for (const char* key : {"is_frozen_app", "locale", "app_version", "bundle_version", "timezone",
                            "device", "country", "app_language"}) {
        EXPECT_NE(std::find(updated.begin(), updated.end(), key), updated.end()) << key;
    }
    // There was no earlier user info from which a key could be lost.
    EXPECT_TRUE(texts(firstEvents[0].data.at("lost_keys")).empty());

    // The next process: nothing changed, the identifiers are read back, the session was left open.
    ids_->keychainCreation = testing::Id::CreationType::readFromFile;
    // The first manager never ended its session, so the store still holds it as open. The second
    // start closes it with `crashed` set to true and then opens its own. The user info is the same
    // as before, so no update is reported, and with `readFromFile` no install is either.
    auto second = started();
    const auto secondEvents = events(*second);
    ASSERT_EQ(kinds(secondEvents),
              (std::vector<std::string>{"Session:session_end", "Session:session_start"}));
    EXPECT_EQ(secondEvents[0].data.at("crashed"), JSONValue::bool_(true));
    // The process identifier belongs to the manager object: two managers differ even inside one
    // test process.
    EXPECT_NE(second->currentProcessId(), first->currentProcessId());
}

// Four user actions are tracked and three are kept: one in the foreground, one in the background,
// and the privacy one that passes without any consent. The "tap" after both consents are withdrawn
// is refused.
TEST_F(AnalyticsManagerTest, UserActionsCarryTheForegroundOrLastForegroundSessionAndPassTheGate) {
    auto manager = started();
    const auto session = manager->currentSessionId();
    manager->trackUserAction("tap", {{"x", JSONValue::int_(1)}});
    // Only the flag changes and the listener reports no session end, so the session remains known
    // as the last foreground one.
    inBackground_ = true;
    manager->trackUserAction("tap", {});
    manager->trackCustomEvent("shown", {});
    manager->trackLog("log", Severity::error, {});
    manager->setAnalyticsTrackingConsent(false);
    manager->setProfilingTrackingConsent(false);
    manager->trackUserAction("tap", {});
    manager->trackUserAction("privacy_settings_updated", {});

    auto all = events(*manager);
    std::vector<StoredEvent> actions;
    std::copy_if(all.begin(), all.end(), std::back_inserter(actions),
                 [](const auto& e) { return e.type.value() == EventType::Case::userAction; });
    // Stops the test on a wrong count, since the lines below index the list.
    ASSERT_EQ(actions.size(), 3u) << "refused by consent after both were withdrawn";
    EXPECT_EQ(actions[0].data.at("session_id"), JSONValue::string(session.uuidString()));
    EXPECT_EQ(actions[0].data.at("last_foreground_session_id"), JSONValue::null());
    // In the background an action belongs to no session: its session and the seconds since the
    // session's start are null, and the session that was in front is named in a member of its own.
    // The foreground action above has it the other way round.
    EXPECT_EQ(actions[1].data.at("session_id"), JSONValue::null());
    EXPECT_EQ(actions[1].data.at("seconds_from_session_start"), JSONValue::null());
    EXPECT_EQ(actions[1].data.at("last_foreground_session_id"),
              JSONValue::string(session.uuidString()));
    EXPECT_EQ(actions[1].data.at("process_id"), actions[0].data.at("process_id"));
    EXPECT_EQ(actions[2].data.at("action_kind"), JSONValue::string("privacy_settings_updated"));

    // `trackLog` ends up as a debug event with a fixed category, and unlike a custom event it is
    // recorded in the background.
    const auto debug = std::find_if(all.begin(), all.end(), [](const auto& e) {
        return e.type.value() == EventType::Case::debugEvent;
    });
    ASSERT_NE(debug, all.end()) << "a log in the background is recorded";
    EXPECT_EQ(debug->data.at("category"), JSONValue::string("track_log_legacy"));
    // "shown" was tracked while both consents still stood, so the background alone accounts for
    // its absence.
    EXPECT_EQ(
        std::count_if(all.begin(), all.end(),
                      [](const auto& e) { return e.type.value() == EventType::Case::custom; }),
        0)
        << "no custom event in the background";
}

// Before the start, tracking and session data changes are dropped without a word, whereas reading
// an identifier or updating the user info stops the process.
TEST_F(AnalyticsManagerTest, BeforeStartTrackingIsIgnoredAndReadsStop) {
    VeskoManagerImpl manager;
    manager.trackUserAction("tap", {});
    manager.addSessionData("k", JSONValue::int_(1));
    EXPECT_FALSE(manager.enabled());
    // A death test runs its statement in a child process, so the manager here survives and can be
    // used for the next check.
    EXPECT_DEATH(manager.keychainId(), "Call start before using Vesko");
    EXPECT_DEATH(manager.updateUserInfo({}), "Call start before using Vesko");
}

// Seven changes give five reports: the repeated `isFreeUserDidChange(true)` and the app version
// equal to the "2.0" given at the start change nothing.
TEST_F(AnalyticsManagerTest, UserInfoChangesReportOnlyWhatChanged) {
    auto manager = started();
    events(*manager);
    // Clears the start's own events, which `events` has just brought into the list, so that only
    // the changes below are counted.
    manager->eventStorage()->removeEvents(manager->eventStorage()->pendingEvents());
    manager->monetizationFieldsDidChange({{"a", JSONValue::int_(1)}});
    // The first call creates the whole "monetization" entry and reports that key; this one merges
    // into it and reports just the new member, "monetization.b".
    manager->monetizationFieldsDidChange({{"b", JSONValue::int_(2)}});
    manager->isFreeUserDidChange(true);
    manager->isFreeUserDidChange(true);
    manager->updateUserInfo({{"app_version", JSONValue::string("2.0")}});
    manager->trackExperimentSegmentsReceived({{"exp_a", 1}});
    // Segments replace the stored ones instead of merging: "exp_b" is reported, and the stored map
    // below no longer holds "exp_a".
    manager->trackExperimentSegmentsReceived({{"exp_b", 2}});

    std::vector<std::vector<std::string>> reported;
    for (const auto& event : events(*manager)) {
        if (event.type.value() == EventType::Case::userInfoUpdated) {
            reported.push_back(texts(event.data.at("updated_keys")));
        }
    }
    EXPECT_EQ(reported, (std::vector<std::vector<std::string>>{{"monetization"},
                                                               {"monetization.b"},
                                                               {"is_free"},
                                                               {"experiment"},
                                                               {"experiment.exp_b"}}));
    const auto stored = manager->userInfoVeskoValue();
    EXPECT_EQ(stored.at("monetization"),
              JSONValue::object({{"a", JSONValue::int_(1)}, {"b", JSONValue::int_(2)}}));
    EXPECT_EQ(stored.at("experiment"), JSONValue::object({{"exp_b", JSONValue::int_(2)}}));
}

// Six threads change the same stored maps at once. Each change reads, merges and writes a whole
// map, so two that overlapped would lose keys and the final sizes would fall short.
TEST_F(AnalyticsManagerTest, ConcurrentSessionDataAndUserInfoChangesAreAllKept) {
    // Changes arrive from several threads, so the event storage runs on a live serial queue here
    // (the test queues promise one thread at a time); uploads are not part of this test.
    auto storageQueue = std::make_shared<torvchronel::OperationQueue>();
    // One operation at a time makes the queue serial, as the event storage needs.
    storageQueue->operationQueue().setMaxConcurrentOperationCount(1);
    auto deps = dependencies();
    deps.syncQueue = std::make_shared<DiscardingQueue>();
    deps.eventStorageQueue = storageQueue;
    auto manager = std::make_shared<VeskoManagerImpl>();
    // Finishes before the first thread begins, so this test covers changes on a running manager
    // only.
    manager->start(deps);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 6; ++thread) {
        threads.emplace_back([&, thread] {
            for (int i = 0; i < 20; ++i) {
                // Unique for each thread and step, such as "3-7", so no write replaces another and
                // the keys can be counted.
                const auto key = std::to_string(thread) + "-" + std::to_string(i);
                manager->addSessionData(key, JSONValue::int_(i));
                manager->updateSessionData({{"m" + key, JSONValue::int_(i)}});
                manager->monetizationFieldsDidChange({{key, JSONValue::int_(i)}});
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // The joined threads may have left storage work behind; it has to end before the test reads
    // and takes the manager down.
    storageQueue->operationQueue().waitUntilAllOperationsAreFinished();
    // 6 threads times 20 steps times 2 keys, the plain one and the one with "m" in front, make
    // 240. Monetization gets one key a step, hence 120 below.
    EXPECT_EQ(manager->sessionDataVeskoValue().size(), 240u);
    const auto monetization = manager->userInfoVeskoValue().at("monetization");
    EXPECT_EQ(std::get<JSONValue::Object>(monetization.payload()).size(), 120u);
}

// The stored user info and session are kept decoded between events; whoever writes them, from
// whatever thread, the next event must carry what was written.
TEST_F(AnalyticsManagerTest, EveryWriteIsSeenByTheNextTrackedEvent) {
    auto manager = started();
    // A second store object with the same name over the same keychain, so its writes do not pass
    // through the store object the manager holds.
    const storages::SecretsStorage otherStore("com.example.velmora", {},
                                              storages::Keychain::live(secrets_.keychain));
    // The key under which the session manager keeps its session, so that the test can write one
    // behind its back.
    const auto sessionKey = storages::KVStorageKey<sys::Data>(SessionManagerImpl::lastSessionKey);
    const sys::UUID written;
    // Filled by a case's write and read by its check; the closures share it by reference.
    sys::UUID before;
    // A missing "plan" is given as JSON null, so the case that removes the key can compare it like
    // a value.
    const auto plan = [](const StoredEvent* action) {
        const auto found = action->user.info.find("plan");
        return found == action->user.info.end() ? JSONValue::null() : found->second;
    };
    const auto sessionOf = [](const StoredEvent* action) { return action->data.at("session_id"); };

    // `write` makes the change and `check` looks at what came of it. The action pointer leads into
    // the list passed beside it and holds only during the check.
    struct Case {
        std::string name;
        std::function<void()> write;
        // The user action tracked right after the write (none when it was refused), and all
        // events so far.
        std::function<void(const StoredEvent*, const std::vector<StoredEvent>&)> check;
    };
    // The order matters, since the cases build on each other: "plan" is removed after earlier
    // cases set it, the identifier goes after it was added, and the last consent case starts from
    // both being withdrawn.
    const std::vector<Case> cases{
        {"user info through the manager",
         [&] { manager->addUserInfo("plan", JSONValue::string("pro")); },
         [&](const StoredEvent* action, const auto&) {
             EXPECT_EQ(plan(action), JSONValue::string("pro"));
         }},
        {"user info of the same length from another thread",
         [&] {
             // "max" is as long as "pro", so a kept copy that was compared by size alone would
             // miss the change. The join makes sure that the write is done before the next action
             // is tracked.
             std::thread([&] {
                 userinfo::updateUserInfo(*secrets_.store, {{"plan", JSONValue::string("max")}});
             }).join();
         },
         [&](const StoredEvent* action, const auto&) {
             EXPECT_EQ(plan(action), JSONValue::string("max"));
         }},
        {"user info through another store object over the same keychain",
         [&] { userinfo::updateUserInfo(otherStore, {{"plan", JSONValue::string("one")}}); },
         [&](const StoredEvent* action, const auto&) {
             EXPECT_EQ(plan(action), JSONValue::string("one"));
         }},
        {"user info key removed", [&] { userinfo::removeUserInfoValue(*secrets_.store, "plan"); },
         [&](const StoredEvent* action, const auto&) {
             EXPECT_EQ(plan(action), JSONValue::null());
         }},
        {"a new session from the listener",
         [&] {
             // Has to be read before the triggers, which replace the session.
             before = manager->currentSessionId();
             listener_.triggerSessionEnd();
             listener_.triggerSessionStart();
         },
         [&](const StoredEvent* action, const auto&) {
             EXPECT_NE(sessionOf(action), JSONValue::string(before.uuidString()));
             EXPECT_EQ(sessionOf(action),
                       JSONValue::string(manager->currentSessionId().uuidString()));
         }},
        {"a session written to the store by another writer",
         [&] {
             // Goes straight to the store, past the session manager; the next action must still
             // name this session.
             kv_->set(sys::JSONEncoder().encode(Session(written, sys::Date::now())), sessionKey);
         },
         [&](const StoredEvent* action, const auto&) {
             EXPECT_EQ(sessionOf(action), JSONValue::string(written.uuidString()));
         }},
        {"session data from another thread",
         [&] { std::thread([&] { manager->addSessionData("cart", JSONValue::int_(3)); }).join(); },
         [&](const StoredEvent*, const auto&) {
             // Session data is looked for on the session's end event, not on the action, so the
             // check ends the session itself. The later cases do not look at the session.
             listener_.triggerSessionEnd();
             const auto all = events(*manager);
             ASSERT_EQ(kinds(all).back(), "Session:session_end");
             EXPECT_EQ(all.back().data.at("cart"), JSONValue::int_(3));
         }},
        {"an identifier added",
         [&] {
             ids_->extra.emplace("adjust_id", testing::Id{testing::Id::CreationType::notApplicable,
                                                          "adjust_id", "AD-1", "Adjust"});
         },
         [&](const StoredEvent* action, const auto&) {
             EXPECT_EQ(action->user.ids.at("adjust_id"), "AD-1");
         }},
        {"an identifier gone", [&] { ids_->extra.clear(); },
         [&](const StoredEvent* action, const auto&) {
             EXPECT_FALSE(action->user.ids.contains("adjust_id"));
         }},
        {"both consents withdrawn",
         [&] {
             // With both withdrawn the action is refused and the pointer is null. The next case
             // gives back analytics consent alone, which is enough for the action to be recorded.
             manager->setAnalyticsTrackingConsent(false);
             manager->setProfilingTrackingConsent(false);
         },
         [&](const StoredEvent* action, const auto&) { EXPECT_EQ(action, nullptr); }},
        {"analytics consent given again", [&] { manager->setAnalyticsTrackingConsent(true); },
         [&](const StoredEvent* action, const auto&) { EXPECT_NE(action, nullptr); }},
    };
    for (const auto& [name, write, check] : cases) {
        SCOPED_TRACE(name);
        // Makes the manager read and keep the stored values before the write. Without this action
        // there might be no kept copy yet, and the round could not show a stale one.
        manager->trackUserAction("before " + name, {});
        events(*manager);
        write();
        manager->trackUserAction(name, {});
        const auto all = events(*manager);
        // Searches from the newest event and compares the whole action name, so the "before "
        // action of the same round is not taken for it.
        const auto action = std::find_if(all.rbegin(), all.rend(), [&](const StoredEvent& event) {
            return event.type.value() == EventType::Case::userAction &&
                   event.data.at("action_kind") == JSONValue::string(name);
        });
        // Only the consent cases may go without an action, so the other checks can follow the
        // pointer without testing it for null.
        if (name.find("consent") == std::string::npos) {
            ASSERT_NE(action, all.rend());
        }
        check(action == all.rend() ? nullptr : &*action, all);
    }
}

// Copying the record copies closures that hold the same manager, while each call of `live` makes a
// manager of its own.
TEST(VeskoWitnessLive, CopiesShareOneManagerAndTwoEvaluationsDoNot) {
    const auto live = VeskoWitness::live();
    const auto copy = live;
    EXPECT_EQ(live._manager(), copy._manager());
    EXPECT_NE(VeskoWitness::live()._manager(), live._manager());
    // Both temporary managers live until the comparison is done, so they cannot share an address
    // by reuse.
    EXPECT_NE(VeskoWitness::noop()._manager(), VeskoWitness::noop()._manager());
}

// Debug events tracked on another thread while the start reads a long pending list: each one
// tracked once the manager was on is pending once after the start, and the next launch has them.
TEST_F(AnalyticsManagerTest, EventsTrackedWhileThePendingListLoadsAreKept) {
    sys::testing::TemporaryFolder folder;
    const auto file = folder.path() / "pending_events.jsonl";
    {
        // The inner block closes the stream, so all lines are in the file before the start reads
        // it.
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 10'000; ++i) {
            // Written by the journal's own function, so the lines have the form that the load
            // expects.
            out << PendingEventJournal::additionLine(StoredEvent(EventType::Case::userAction,
                                                                 "old-" + std::to_string(i), 1,
                                                                 std::nullopt, "app", User(), {}));
        }
    }
    auto storageQueue = std::make_shared<torvchronel::OperationQueue>();
    storageQueue->operationQueue().setMaxConcurrentOperationCount(1);
    auto deps = dependencies();
    deps.syncQueue = std::make_shared<DiscardingQueue>();
    deps.eventStorageQueue = storageQueue;
    deps.pendingEventsFile = file;
    auto manager = std::make_shared<VeskoManagerImpl>();
    // The start runs on the main thread, as it must; another thread tracks meanwhile.
    // Bounded: a thread that tracks without a pause may keep the start from its locks for long.
    std::atomic<bool> tracking = false;
    // Hides the fixture's `started()` inside this test; the manager is created and started by
    // hand.
    std::atomic<bool> started = false;
    // Filled by the tracking thread alone and read here only after the join, so it needs no lock.
    std::set<std::string> accepted;
    std::thread tracker([&] {
        tracking = true;
        for (int i = 0; !started && accepted.size() < 2000; ++i) {
            // Asked before the event is tracked: if the manager was already on, the event must be
            // kept. One tracked just as the manager turns on may be kept as well, but is not
            // counted as promised.
            const bool on = manager->enabled();
            const std::string message = "during-" + std::to_string(i);
            manager->trackLog(message, Severity::notice, {});
            if (on) {
                accepted.insert(message);
            }
        }
    });
    // Waits until the other thread runs; otherwise the start could be over before the first event
    // is tracked.
    while (!tracking) {
        std::this_thread::yield();
    }
    manager->start(deps);
    started = true;
    tracker.join();
    storageQueue->operationQueue().waitUntilAllOperationsAreFinished();
    // With nothing accepted the loop below would pass without checking anything.
    ASSERT_FALSE(accepted.empty()) << "nothing was tracked while the start ran";

    // A multiset keeps duplicates, so an event stored twice shows as a count of 2. The old events
    // have no message and are left out.
    const auto messages = [](const std::vector<StoredEvent>& events) {
        std::multiset<std::string> found;
        for (const auto& event : events) {
            if (const auto message = event.data.find("message"); message != event.data.end()) {
                found.insert(std::get<std::string>(message->second.payload()));
            }
        }
        return found;
    };
    const auto pending = messages(manager->eventStorage()->pendingEvents());
    for (const auto& message : accepted) {
        EXPECT_EQ(pending.count(message), 1u) << message;
    }
    // Opens the file with a bare storage, without a manager, to play the next launch. The queue
    // has finished by now, so the writes to the file are done, and both lists must hold the same
    // messages equally often.
    auto nextLaunch = std::make_shared<EventStorageImpl>();
    nextLaunch->start(EventStorageDependencies{
        BackgroundChecker::alwaysForeground(), scheduler_, std::make_shared<DiscardingQueue>(), kv_,
        listener_.witness, lurkwell::Lurkwell::noop(), file});
    EXPECT_EQ(messages(nextLaunch->pendingEvents()), pending);
}

// Identifiers that hold the start at its first ask for one, inside the start's window where the
// pending events take what is tracked and the later components are not started yet: until
// another thread is about to track (at most ten seconds), then a little longer for its calls to
// get in.
class StartHoldingIdProvider : public testing::FakeIdProvider {
public:
    // Mutable because the identifier is asked for through a const method.
    mutable std::atomic<bool> startAsked = false;
    std::atomic<bool> trackerReady = false;

    testing::Id userDefaultsId() const override {
        // `exchange` sets the flag and gives its old value in one step, so a single caller waits
        // even if two threads ask together; later asks are answered at once.
        if (!startAsked.exchange(true)) {
            waitUntil(trackerReady);
            // The flag is raised just before the other thread makes its calls, so this pause gives
            // them time to arrive while the start is still held.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return FakeIdProvider::userDefaultsId();
    }

    // Gives up after ten seconds without saying so, which keeps a broken handshake from hanging
    // the test. The steady clock is not affected by changes to the system time.
    static void waitUntil(const std::atomic<bool>& flag) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!flag && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

// The tracking of another thread while the start runs (a custom event, a user action, a consent
// the tracking screens change) waits for the start and is then kept, rather than stopping the app
// on a component not started yet.
TEST_F(AnalyticsManagerTest, TrackingOnAnotherThreadDuringTheStartWaitsForItAndIsKept) {
    const auto ids = std::make_shared<StartHoldingIdProvider>();
    auto storageQueue = std::make_shared<torvchronel::OperationQueue>();
    storageQueue->operationQueue().setMaxConcurrentOperationCount(1);
    auto deps = dependencies();
    deps.idProvider = ids;
    deps.syncQueue = std::make_shared<DiscardingQueue>();
    deps.eventStorageQueue = storageQueue;
    auto manager = std::make_shared<VeskoManagerImpl>();
    std::thread tracker([&] {
        StartHoldingIdProvider::waitUntil(ids->startAsked);
        ids->trackerReady = true;
        manager->trackCustomEvent("shown_during_start", {});
        manager->trackUserAction("tapped_during_start", {});
        // Comes after the two events, and only the profiling consent is withdrawn.
        manager->setProfilingTrackingConsent(false);
    });
    manager->start(deps);
    // Returns once the three calls have come back; the wait below then covers the storage work
    // they left.
    tracker.join();

    storageQueue->operationQueue().waitUntilAllOperationsAreFinished();
    const auto all = manager->eventStorage()->pendingEvents();
    // Uses `find` because the list also holds events without the member, for which `at` would
    // throw.
    const auto has = [&all](const std::string& kind, const char* member, const char* value) {
        return std::any_of(all.begin(), all.end(), [&](const StoredEvent& event) {
            const auto found = event.data.find(member);
            return event.type.text() == kind && found != event.data.end() &&
                   found->second == JSONValue::string(value);
        });
    };
    // A custom event has its own name as its type, so it is looked up by type and not through
    // `has`.
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const StoredEvent& event) {
        return event.type.text() == "shown_during_start";
    }));
    EXPECT_TRUE(has("UserAction", "action_kind", "tapped_during_start"));
    // Read from the store, not from the manager, to show that the change made during the start was
    // saved.
    const auto consent =
        kv_->decodable(storages::KVStorageKey<TrackingConsent>(TrackingConsentManager::storageKey));
    ASSERT_TRUE(consent);
    // The analytics consent stays given; only the profiling one, the second value, was withdrawn.
    EXPECT_EQ(*consent, TrackingConsent(true, false));
}

} // namespace
} // namespace vesko
