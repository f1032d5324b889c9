/*
 * Runs each tracking call against recording clients and compares what arrived: exactly one
 * analytics event, and one diagnostic event at info severity or none. The cases are a table, and
 * each gets its own recorders, so no call sees what an earlier one left. The nested parameters
 * show that lists inside objects reach both sides unchanged.
 */
#include "libs/bootstrap/Utilities.hpp"
#include "libs/testing/Recorders.hpp"

#include <gtest/gtest.h>

namespace {

using tamblin::JSONValue;
using testsupport::VeskoCall;
using wrapton::Utilities;

// `utilities` is built from the two recorders and has to stay declared after them, since members
// are initialised in that order. Its callback holds `this`, so the object must stay where it was
// made.
struct Recorded {
    testsupport::RecordingVesko vesko;
    testsupport::RecordingLurkwell lurkwell;
    std::vector<std::string> mirrored;
    Utilities utilities =
        Utilities::live(vesko.client(), lurkwell.client(),
                        [this](const std::string& name) { mirrored.push_back(name); });
};

TEST(Utilities, EachCallSendsItsEventThenItsDiagnostic) {
    // Outlives the table, whose functions hold it by reference.
    const Utilities::Parameters nested{
        {"source", JSONValue::object({{"list", JSONValue::array({1, "two"})}})}};
    struct Case {
        std::string name;
        std::function<void(const Utilities&)> call;
        VeskoCall event;
        // Empty means that no diagnostic is expected; `info` is then not looked at.
        std::optional<std::vector<std::string>> categories;
        Utilities::Parameters info;
    };
    const std::vector<Case> cases = {
        {"app started",
         [&](const Utilities& u) { u.trackAppStarted(nested); },
         {"action", "app_started", nested},
         std::vector<std::string>{"wrapton", "app_setup", "app_started"},
         nested},
        {"app started, no parameters",
         [](const Utilities& u) { u.trackAppStarted({}); },
         {"action", "app_started", {}},
         std::vector<std::string>{"wrapton", "app_setup", "app_started"},
         {}},
        {"login initiated",
         [&](const Utilities& u) { u.trackLoginInitiated(nested); },
         {"action", "login_initiated", nested},
         std::vector<std::string>{"login_initiated"},
         nested},
        {"login status, caller's flag wins",
         [](const Utilities& u) {
             // The argument says false and the parameters say true under the same key; the event
             // must carry true.
             u.trackLoginStatusAvailable(false, {{"is_logged_in", JSONValue::bool_(true)}});
         },
         {"action", "login_status_available", {{"is_logged_in", JSONValue::bool_(true)}}},
         std::nullopt,
         {}},
        {"login status",
         [](const Utilities& u) { u.trackLoginStatusAvailable(true, {{"via", "mail"}}); },
         {"action",
          "login_status_available",
          {{"is_logged_in", JSONValue::bool_(true)}, {"via", "mail"}}},
         std::nullopt,
         {}},
        {"home page",
         [](const Utilities& u) { u.trackHomePageDisplayed(); },
         {"action", "app_home_page_displayed", {}},
         std::vector<std::string>{"app", "home_page_displayed"},
         {}},
        {"onboarding",
         [](const Utilities& u) { u.trackOnboardingCompleted(); },
         {"action", "app_onboarding_completed", {}},
         std::vector<std::string>{"app", "onboarding_completed"},
         {}},
    };
    for (const Case& entry : cases) {
        Recorded recorded;
        entry.call(recorded.utilities);
        // Comparing the whole list also catches a second event sent by mistake.
        EXPECT_EQ(recorded.vesko.all(), std::vector<VeskoCall>{entry.event}) << entry.name;
        const auto events = recorded.lurkwell.all();
        if (!entry.categories) {
            EXPECT_TRUE(events.empty()) << entry.name;
            // There is no first diagnostic to look at, so the checks below are skipped.
            continue;
        }
        // An assertion, since reading `events[0]` from an empty list would be undefined; a failure
        // ends the test with the remaining cases not run.
        ASSERT_EQ(events.size(), 1u) << entry.name;
        EXPECT_EQ(events[0].categories, *entry.categories) << entry.name;
        EXPECT_EQ(events[0].severity, lurkwell::DebugEvent::Severity::info) << entry.name;
        EXPECT_EQ(events[0].info, entry.info) << entry.name;
        // These calls must leave the name callback alone.
        EXPECT_TRUE(recorded.mirrored.empty()) << entry.name;
    }
}

} // namespace
