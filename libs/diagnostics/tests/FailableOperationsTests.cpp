/*
 * Checks how operations that can fail are tracked as pairs of start and end events. The automatic
 * kind finds the start of an ending operation in a timing cache, by categories and id. The manual
 * kind needs no such table: its start returns a token, and the end is recorded from that token.
 * Both write to a tracking callback that collects the events here, and a clock set by hand makes
 * the durations exact.
 */
#include "libs/diagnostics/FailableOperations.hpp"
#include "libs/diagnostics/ManualFailableOperations.hpp"
#include "libs/diagnostics/TimingCache.hpp"
#include "system/foundation/Base64.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace lurkwell {
namespace {

using tamblin::JSONValue;
using Severity = DebugEvent::Severity;

// A clock the test sets; seconds since 1970.
struct Clock {
    double now = 1000;
    // The provider reads `now` through `this`, so it follows later changes, and the clock must
    // outlive whatever holds the provider.
    torvchronel::TimeProvider provider() {
        return torvchronel::TimeProvider{[this] { return sys::Date::fromUnix(now); },
                                         [] { return torvchronel::Calendar{}; }};
    }
};

// Collects events in the order they are tracked and ignores the call site. The callback points to
// this object, which therefore has to stay in place while the operations are in use.
struct Tracked {
    std::vector<DebugEvent> events;
    EventTrack track() {
        return [this](const DebugEvent& event, const std::string&, const std::string&,
                      std::uint64_t) { events.push_back(event); };
    }
};

TEST(TimingCache, MatchesStartsOfOneKeyFirstInFirstOut) {
    Clock clock;
    const TimingCache cache = TimingCache::live(clock.provider());
    // A push returns how many starts are now open under its key, the new one included.
    EXPECT_EQ(cache.push({"a"}, std::nullopt), 1);
    clock.now = 1002;
    EXPECT_EQ(cache.push({"a"}, std::nullopt), 2);
    clock.now = 1005;
    // At 1005 the oldest start, from 1000, is matched first: 5 seconds, with 1 start left. The
    // next pop gets the one from 1002: 3 seconds and 0 left. A third finds nothing.
    EXPECT_EQ(cache.pop({"a"}, std::nullopt),
              TimingCache::PopResult(TimingCache::MatchedPush{5, 1}));
    EXPECT_EQ(cache.pop({"a"}, std::nullopt),
              TimingCache::PopResult(TimingCache::MatchedPush{3, 0}));
    EXPECT_EQ(cache.pop({"a"}, std::nullopt), TimingCache::PopResult(TimingCache::NoMatch{}));
}

TEST(TimingCache, KeysDifferingInIdOrCategoriesAreTimedApart) {
    Clock clock;
    const TimingCache cache = TimingCache::live(clock.provider());
    cache.push({"a", "b"}, std::nullopt);
    // An empty id differs from no id, and the order of the categories counts. The last case shows
    // that the categories {"a", "b"} are not joined into one text such as "a/b", which would mix
    // up two keys.
    const struct {
        std::vector<std::string> categories;
        std::optional<std::string> id;
    } others[] = {
        {{"a", "b"}, ""}, {{"a", "b"}, "1"}, {{"b", "a"}, std::nullopt}, {{"a/b"}, std::nullopt}};
    for (const auto& other : others) {
        EXPECT_EQ(cache.pop(other.categories, other.id),
                  TimingCache::PopResult(TimingCache::NoMatch{}));
    }
    clock.now = 999; // a clock going backwards gives a negative duration
    // The start is still there, so the failed pops above took nothing away. 999 minus 1000 gives
    // -1, which is passed on and not cut off at zero.
    EXPECT_EQ(cache.pop({"a", "b"}, std::nullopt),
              TimingCache::PopResult(TimingCache::MatchedPush{-1, 0}));
}

TEST(TimingCache, PulledBackCacheSharesTheTableUnderTheFullPath) {
    Clock clock;
    const TimingCache cache = TimingCache::live(clock.provider());
    // The prefix goes in front of the pushed categories, so the unprefixed cache finds the start
    // under {"lib", "x"}.
    cache.pullback({"lib"}).push({"x"}, "1");
    EXPECT_EQ(cache.pop({"lib", "x"}, "1"), TimingCache::PopResult(TimingCache::MatchedPush{0, 0}));
}

TEST(AutomaticFailableOperations, CountsConcurrentStartsAndTimesEachEndFromItsStart) {
    Clock clock;
    Tracked tracked;
    const FailableOperations ops =
        FailableOperations::live(tracked.track(), TimingCache::live(clock.provider()));
    // The caller's "failable_operation_id" must give way to the id passed to the call, while the
    // unrelated key "own" is carried along.
    const DebugEvent event(Severity::info, {"upload"}, "d", std::nullopt,
                           {{"failable_operation_id", "caller's"}, {"own", 1}});
    ops.trackStarted(event, "op", "f", "fn", 1);
    clock.now = 1001;
    ops.trackStarted(event, "op", "f", "fn", 1);
    clock.now = 1004;
    // Both ends have the same key, so they are paired by age, whatever their outcome: completed
    // takes the start from 1000 and canceled the one from 1001.
    ops.trackCompleted(event, "op", "f", "fn", 1);
    ops.trackCanceled(event, "op", "f", "fn", 1);

    ASSERT_EQ(tracked.events.size(), 4u);
    EXPECT_EQ(tracked.events[0].categories, (std::vector<std::string>{"upload", "started"}));
    EXPECT_EQ(tracked.events[0].info.at("failable_operation_concurrent_count"), JSONValue(1));
    EXPECT_EQ(tracked.events[0].info.at("failable_operation_id"), JSONValue("op"));
    EXPECT_EQ(tracked.events[0].info.at("own"), JSONValue(1));
    EXPECT_EQ(tracked.events[1].info.at("failable_operation_concurrent_count"), JSONValue(2));
    EXPECT_EQ(tracked.events[2].categories, (std::vector<std::string>{"upload", "completed"}));
    // At an end the count still includes the operation that is ending: two were open before this
    // one and one before the next.
    EXPECT_EQ(tracked.events[2].info.at("failable_operation_concurrent_count"), JSONValue(2));
    EXPECT_EQ(tracked.events[2].info.at("failable_operation_duration"), JSONValue(4.0));
    EXPECT_EQ(tracked.events[3].categories, (std::vector<std::string>{"upload", "canceled"}));
    EXPECT_EQ(tracked.events[3].info.at("failable_operation_concurrent_count"), JSONValue(1));
    EXPECT_EQ(tracked.events[3].info.at("failable_operation_duration"), JSONValue(3.0));
}

TEST(AutomaticFailableOperations, EndWithoutStartAndFailureWithError) {
    Clock clock;
    Tracked tracked;
    const FailableOperations ops =
        FailableOperations::live(tracked.track(), TimingCache::live(clock.provider()));
    const DebugEvent event(Severity::error, {"x"}, "mine", "7");
    // Without a start the count is 0 and the duration is null, so an unknown duration cannot be
    // taken for a very short one. Without an error the event's own description and code stay.
    ops.trackFailed(event, std::nullopt, nullptr, "f", "fn", 1);
    ops.trackStarted(event, "with id", "f", "fn", 1);
    // Given an error, its text replaces "mine" and its code "1" replaces "7".
    ops.trackFailed(event, std::nullopt, std::make_exception_ptr(std::runtime_error("disk full")),
                    "f", "fn", 1);

    ASSERT_EQ(tracked.events.size(), 3u);
    EXPECT_EQ(tracked.events[0].info.at("failable_operation_concurrent_count"), JSONValue(0));
    EXPECT_EQ(tracked.events[0].info.at("failable_operation_duration"), JSONValue::null());
    EXPECT_EQ(tracked.events[0].info.at("failable_operation_id"), JSONValue::null());
    EXPECT_EQ(tracked.events[0].description, "mine");
    EXPECT_EQ(tracked.events[0].errorCode, "7");
    // the start with an id does not match an end without one
    EXPECT_EQ(tracked.events[2].info.at("failable_operation_concurrent_count"), JSONValue(0));
    EXPECT_EQ(tracked.events[2].description, "disk full");
    EXPECT_EQ(tracked.events[2].errorCode, "1");
}

TEST(AutomaticFailableOperations, PullbackPrefixesEventsAndKeysAndDefaultsNeverReplaceKeys) {
    Clock clock;
    Tracked tracked;
    const FailableOperations root =
        FailableOperations::live(tracked.track(), TimingCache::live(clock.provider()));
    // Nested prefixes read from the outside in, giving "a", "b" and then the event's own category.
    // A default fills a key only where there is none, so the operation id "1" stays and "extra" is
    // added.
    const FailableOperations pulled = root.pullback({"a"}).pullback({"b"}).withDefaults(
        {{"failable_operation_id", [] { return JSONValue("default"); }},
         {"extra", [] { return JSONValue(true); }}});
    pulled.trackStarted(DebugEvent(Severity::info, {"op"}), "1", "f", "fn", 1);
    // The end comes through the root with the full path written out. The count of 1 shows that it
    // matched the start made through the prefixed operations.
    root.trackCompleted(DebugEvent(Severity::info, {"a", "b", "op"}), "1", "f", "fn", 1);

    ASSERT_EQ(tracked.events.size(), 2u);
    EXPECT_EQ(tracked.events[0].categories, (std::vector<std::string>{"a", "b", "op", "started"}));
    EXPECT_EQ(tracked.events[0].info.at("failable_operation_id"), JSONValue("1"));
    EXPECT_EQ(tracked.events[0].info.at("extra"), JSONValue(true));
    EXPECT_EQ(tracked.events[1].info.at("failable_operation_concurrent_count"), JSONValue(1));
}

TEST(ManualFailableOperations, TokenCarriesTheStartAcrossRecordsAndPrefixes) {
    Clock clock;
    Tracked tracked;
    int ids = 0;
    const ManualFailableOperations root = ManualFailableOperations::live(
        tracked.track(), {}, [&] { return "id-" + std::to_string(++ids); }, clock.provider());
    // The token is all that links the start to its end. The new id "id-1" takes the place of the
    // caller's value.
    const std::string token =
        root.pullback({"A"}).trackStarted(DebugEvent(Severity::warning, {"load"}, "d", std::nullopt,
                                                     {{"failable_operation_id", "caller's"}}),
                                          "f", "fn", 1);
    clock.now = 1002.5;
    // The categories come from the token, prefix "A" included, so "other" does not appear in the
    // failed event. Severity and id are taken over in the same way, and the duration is 1002.5
    // minus 1000.
    root.pullback({"other"}).trackFailed(token, std::make_exception_ptr(std::runtime_error("gone")),
                                         "f", "fn", 2);

    ASSERT_EQ(tracked.events.size(), 2u);
    EXPECT_EQ(tracked.events[0].categories, (std::vector<std::string>{"A", "load", "started"}));
    EXPECT_EQ(tracked.events[0].info.at("failable_operation_id"), JSONValue("id-1"));
    EXPECT_EQ(tracked.events[1].categories, (std::vector<std::string>{"A", "load", "failed"}));
    EXPECT_EQ(tracked.events[1].severity, Severity::warning);
    EXPECT_EQ(tracked.events[1].info.at("failable_operation_id"), JSONValue("id-1"));
    EXPECT_EQ(tracked.events[1].info.at("failable_operation_duration"), JSONValue(2.5));
    EXPECT_EQ(tracked.events[1].description, "gone");
}

TEST(ManualFailableOperations, UnreadableTokensFailWithoutTracking) {
    Clock clock;
    Tracked tracked;
    const ManualFailableOperations ops = ManualFailableOperations::live(
        tracked.track(), {}, [] { return std::string("id"); }, clock.provider());
    const std::string noopToken =
        ManualFailableOperations::noop().trackStarted(DebugEvent(Severity::info, {}), "", "", 0);
    // The cases fail at different stages: the first is no base64, while the other two pass that
    // stage and fail as JSON. "{}" is valid JSON but lacks the content of a token, and the token
    // of the no-op operations cannot be used with live ones either.
    const struct {
        std::string token;
        ManualFailableOperations::Error::Kind kind;
        std::string description;
    } cases[] = {
        {"not base64!", ManualFailableOperations::Error::Kind::cannotDecodeBase64,
         "Cannot decode base64 string: not base64!"},
        {sys::base64EncodedString(sys::Data{'{', '}'}),
         ManualFailableOperations::Error::Kind::cannotDecodeJson, "Cannot decode JSON: "},
        {noopToken, ManualFailableOperations::Error::Kind::cannotDecodeJson,
         "Cannot decode JSON: "},
    };
    for (const auto& c : cases) {
        // Caught by hand and not with EXPECT_THROW, because both the kind and the text of the
        // error are checked.
        try {
            ops.trackCompleted(c.token, "f", "fn", 1);
            ADD_FAILURE() << "no error for " << c.token;
        } catch (const ManualFailableOperations::Error& error) {
            EXPECT_EQ(error.kind(), c.kind);
            // rfind with position 0 matches only at the beginning, so it tests for a prefix. What
            // follows the prefix is left open.
            EXPECT_EQ(std::string(error.what()).rfind(c.description, 0), 0u) << error.what();
        }
    }
    // The token is decoded before anything is tracked, so a bad one leaves no half-filled event
    // behind.
    EXPECT_TRUE(tracked.events.empty());
}

} // namespace
} // namespace lurkwell
