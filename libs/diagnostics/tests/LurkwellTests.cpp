/*
 * Checks how a client passes events on once it has been wrapped, with a recorder at the bottom
 * whose closures append to its own lists. A pullback returns a client that adds categories in
 * front or fills in missing info keys before the event goes down to the one it wraps. Assertion
 * and fatal failures are checked through the same track closure. The remaining tests cover the
 * client that does nothing, the one that reports its calls, and the registry's choice for tests. A
 * recorder has to outlive the clients it makes, since their closures hold its address.
 */
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/diagnostics/LurkwellDependency.hpp"
#include "system/sdk/dependencies/DependencyValues.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace lurkwell {
namespace {

using tamblin::JSONValue;

// A client that keeps every tracked event and every failable call.
struct Recorder {
    std::vector<DebugEvent> events;
    // Kept apart from the events, so a test can count hook calls and tracked events separately.
    std::vector<std::string> hookTexts;
    // Pairs a phase name with an event rebuilt from the severity and the joined categories;
    // description and info are not carried over.
    std::vector<std::pair<std::string, DebugEvent>> operations;

    Lurkwell client() {
        // Starting from noop means that closures not replaced below have no effect.
        Lurkwell base = Lurkwell::noop();
        base.track = [this](const DebugEvent& event, const std::string&, const std::string&,
                            std::uint64_t) { events.push_back(event); };
        base.assertionFailureClosure = [this](const std::string& text, const std::string&,
                                              std::uint64_t) { hookTexts.push_back(text); };
        base.failableOperations = operationsWithPrefix({});
        return base;
    }

    // Does its own prefix joining, as the operations carry a pullback closure of their own.
    // Calling that closure comes back here with a longer list: {} becomes {"a"}, then {"a", "b"}.
    // Each level keeps its own copy, so pulling back one client leaves the others unchanged.
    FailableOperations operationsWithPrefix(std::vector<std::string> prefix) {
        FailableOperations ops = FailableOperations::noop();
        auto record = [this, prefix](std::string phase) {
            // Captures copies of prefix and phase because the closure is used long after this call
            // has returned; the recorder itself is held by address.
            return [this, prefix, phase](const DebugEvent& event, const std::optional<std::string>&,
                                         const std::string&, const std::string&, std::uint64_t) {
                std::vector<std::string> categories = prefix;
                categories.insert(categories.end(), event.categories.begin(),
                                  event.categories.end());
                operations.emplace_back(phase, DebugEvent(event.severity, categories));
            };
        };
        // The other operations stay as noop gives them and leave no entry.
        ops.trackStarted = record("started");
        ops.pullback = [this, prefix](const std::vector<std::string>& more) {
            // The present prefix goes first, so categories from an earlier pullback stay in front
            // of later ones.
            std::vector<std::string> joined = prefix;
            joined.insert(joined.end(), more.begin(), more.end());
            return operationsWithPrefix(joined);
        };
        return ops;
    }
};

TEST(LurkwellPullback, NestedCategoryPullbacksPutTheirPrefixesInCallOrder) {
    Recorder recorder;
    // The last pullback is the outermost and acts first: "own" becomes c, own, then b, c, own,
    // then a, b, c, own. The result reads in call order.
    const Lurkwell client = recorder.client().pullback({"a"}).pullback({"b"}).pullback({"c"});
    client.track(DebugEvent(DebugEvent::Severity::info, {"own"}), "f", "fn", 1);
    // Operations travel through the recorder's own pullback closure and not through track, so
    // their order needs a check of its own.
    client.failableOperations.trackStarted(DebugEvent(DebugEvent::Severity::info, {"op"}),
                                           std::nullopt, "f", "fn", 1);

    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].categories, (std::vector<std::string>{"a", "b", "c", "own"}));
    ASSERT_EQ(recorder.operations.size(), 1u);
    EXPECT_EQ(recorder.operations[0].second.categories,
              (std::vector<std::string>{"a", "b", "c", "op"}));
}

TEST(LurkwellPullback, EmptyCategoryListForwardsTheEventsOwnCategories) {
    Recorder recorder;
    // Naming the vector type picks the category overload, since pullback also accepts a JSON
    // object.
    recorder.client()
        .pullback(std::vector<std::string>{})
        .track(DebugEvent(DebugEvent::Severity::info, {"x"}), "f", "fn", 1);
    EXPECT_EQ(recorder.events.at(0).categories, std::vector<std::string>{"x"});
}

TEST(LurkwellPullback, InfoPullbacksOnlyAddMissingKeysAndTheLastAppliedWins) {
    Recorder recorder;
    // For the event {"own": "event"}, the outer pullback adds shared as "outer" and skips own,
    // which is already there. The inner one then adds a as 1 and skips shared. So the event beats
    // both, and the pullback applied last beats the earlier one.
    const Lurkwell client = recorder.client()
                                .pullback(JSONValue::Object{{"shared", "inner"}, {"a", 1}})
                                .pullback(JSONValue::Object{{"shared", "outer"}, {"own", "map"}});
    client.track(
        DebugEvent(DebugEvent::Severity::info, {}, std::nullopt, std::nullopt, {{"own", "event"}}),
        "f", "fn", 1);
    const JSONValue::Object expected{{"own", "event"}, {"shared", "outer"}, {"a", 1}};
    EXPECT_EQ(recorder.events.at(0).info, expected);
}

TEST(LurkwellOperations, AssertionFailureCallsTheHookOnceThenTracksTheBareMessage) {
    Recorder recorder;
    recorder.client().pullback({"lib"}).assertionFailure("went wrong", {}, "f", "fn", 3);
    ASSERT_EQ(recorder.hookTexts.size(), 1u);
    // The hook text has the info part even when info is empty. Its expected form is taken from
    // JSONValue, so this test does not fix how an object is printed.
    EXPECT_EQ(recorder.hookTexts[0],
              "went wrong with info: " + JSONValue::object({}).description());
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].categories,
              (std::vector<std::string>{"lib", "assertion_failure"}));
    // The tracked description leaves out the info part that the hook text carries.
    EXPECT_EQ(recorder.events[0].description, "went wrong");
    EXPECT_EQ(recorder.events[0].severity, DebugEvent::Severity::critical);
}

TEST(LurkwellOperations, FatalErrorTracksItsEventAndStops) {
    // The statement runs in a child process that dies, so nothing it appends to a list could be
    // read here. The closure therefore writes to stderr, which the pattern is matched against; the
    // pattern wants the tracked line before the message, with line breaks allowed between them.
    EXPECT_DEATH(
        {
            Lurkwell client = Lurkwell::noop();
            client.track = [](const DebugEvent& event, const std::string&, const std::string&,
                              std::uint64_t) {
                if (event.categories == std::vector<std::string>{"fatal_error"}) {
                    std::fprintf(stderr, "tracked fatal_error\n");
                }
            };
            client.fatalError("the end", {}, "f", "fn", 1);
        },
        "tracked fatal_error(.|\n)*the end");
}

TEST(LurkwellVariants, NoopRecordsNothingAndAnswersEmptyValues) {
    const Lurkwell client = Lurkwell::noop();
    client.track(DebugEvent(DebugEvent::Severity::error, {"x"}), "f", "fn", 1);
    EXPECT_EQ(client.manualFailableOperations.trackStarted(
                  DebugEvent(DebugEvent::Severity::info, {}), "f", "fn", 1),
              "");
    EXPECT_EQ(client.secretMenuHelpers.setupResponseFormatted(), std::nullopt);
    EXPECT_EQ(client.secretMenuHelpers.userInfoFormatted(), "");
}

TEST(LurkwellVariants, FailingReportsEachCallAndItsPullbacksReportNothing) {
    std::vector<std::string> reports;
    const Lurkwell client =
        Lurkwell::failing([&](const std::string& text) { reports.push_back(text); });
    // Making the pullback must not count as a call, which the empty list below confirms; using the
    // result must still report.
    const FailableOperations pulled = client.failableOperations.pullback({"p"});
    EXPECT_TRUE(reports.empty());

    pulled.trackStarted(DebugEvent(DebugEvent::Severity::info, {"c"}), std::nullopt, "f", "fn", 1);
    client.secretMenuHelpers.presentUserID();
    ASSERT_EQ(reports.size(), 2u);
    // Only the start and end of the text are fixed, leaving the event's printed form open.
    EXPECT_EQ(reports[0].rfind("FailableOperations.trackStarted(DebugEvent(", 0), 0u);
    // An absent id prints as nothing between the label and the closing bracket.
    EXPECT_TRUE(reports[0].ends_with(", id: )"));
    EXPECT_EQ(reports[1], "SecretMenuHelpers.presentUserID()");
}

TEST(LurkwellVariants, TheRegistryGivesTestsTheFailingClientWhoseReportsReachTheRecorder) {
    // Nothing hands the recorder to the client. It is created first and picks up the report made
    // while it is in scope.
    sys::sdk::IssueRecorder recorder;
    const sys::sdk::DependencyValues values(sys::sdk::DependencyContext::test);
    values.get<LurkwellKey>().secretMenuHelpers.presentUserID();
    EXPECT_EQ(recorder.issues(), std::vector<std::string>{"SecretMenuHelpers.presentUserID()"});
}

} // namespace
} // namespace lurkwell
