/*
 * Decodes sampling rules from JSON and checks which events they let through. Rules are tried in
 * list order, and each one decides true, decides false or gives no decision, which leaves the
 * event to the next rule; a list that ends undecided sends nothing. Setup replies are then read in
 * two ways: the reply type keeps the good rules and collects the errors of the bad ones, while the
 * stored type refuses the whole text. A last test covers the text form of experiments that the
 * rules compare with.
 */
#include "libs/diagnostics/SetupResponse.hpp"
#include "libs/diagnostics/UserInfo.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>

namespace lurkwell {
namespace {

using Severity = DebugEvent::Severity;

// Severity and categories are the parts of the event that the table varies; the rest is fixed
// filler.
DebugEventWithMetadata eventWith(Severity severity, std::vector<std::string> categories) {
    return DebugEventWithMetadata(DebugEvent(severity, std::move(categories)), sys::UUID(),
                                  sys::Date::fromUnix(0), "f", "fn", 1);
}

// Decoding errors pass through to the caller, which the failure tests rely on.
std::vector<SamplingRule> rules(const std::string& json) {
    return sys::JSONDecoder().decode<std::vector<SamplingRule>>(json);
}

// The field order matters, as the table fills it by position: {false, true, {}} sets isVorbin and
// {true, false, {}} sets isPremium. An empty {} is a user with neither flag and no experiments.
struct User {
    bool isPremium = false;
    bool isVorbin = false;
    std::vector<std::string> experiments;
};

TEST(SamplingRule, FirstRuleThatDecidesSettlesTheEvent) {
    // An undecided list and a decided false both end in not sent, so one rule alone cannot tell
    // them apart. Rows that need the difference add a standard true rule at the end: the event is
    // sent if the rule before it was undecided, and held back if that rule decided false.
    const struct {
        const char* name;
        // An "and" rule decides when all its sub-rules do. Standard false next to an undecided
        // vorbins rule gives no decision, so the following standard true sends the event. Standard
        // true with standard false decides false, and an empty list decides true.
        std::string rules;
        // A severity rule uses the first entry for the event's severity: error false followed by
        // error true decides false. An error event that finds just an info entry goes on to the
        // next rule.
        Severity severity;
        // Categories are joined with a slash and lower-cased, and an entry matches as a part of
        // that text. {"Network", "Setup"} becomes network/setup, which contains work/se and the
        // lower-cased SETUP but not setup/x. An empty entry name is kept from matching, though an
        // empty text is part of any text.
        std::vector<std::string> categories;
        // For experiments just the rule's entry is lower-cased. The entry Onboarding/2 therefore
        // matches a user's onboarding/2 but not a user's Onboarding/2.
        User user;
        bool sent;
    } cases[] = {
        {"empty list sends nothing", "[]", Severity::info, {"a"}, {}, false},
        {"standard true wins over later rules",
         R"([{"name":"standard","value":true},{"name":"standard","value":false}])",
         Severity::info,
         {"a"},
         {},
         true},
        {"severity entry drops info",
         R"([{"name":"severity","value":[{"name":"info","value":false}]},{"name":"standard","value":true}])",
         Severity::info,
         {"a"},
         {},
         false},
        {"severity without entry falls through",
         R"([{"name":"severity","value":[{"name":"info","value":false}]},{"name":"standard","value":true}])",
         Severity::error,
         {"a"},
         {},
         true},
        {"first severity entry wins",
         R"([{"name":"severity","value":[{"name":"error","value":false},{"name":"error","value":true}]}])",
         Severity::error,
         {"a"},
         {},
         false},
        {"vorbins rule on a non-staff device gives no decision",
         R"([{"name":"vorbins","value":true},{"name":"standard","value":false}])",
         Severity::info,
         {"a"},
         {},
         false},
        {"vorbins rule on a staff device",
         R"([{"name":"vorbins","value":true}])",
         Severity::info,
         {"a"},
         {false, true, {}},
         true},
        {"premium rule",
         R"([{"name":"premium_users","value":true}])",
         Severity::info,
         {"a"},
         {true, false, {}},
         true},
        {"category upper case matches the lower-cased path",
         R"([{"name":"categories","value":[{"name":"SETUP","value":true}]}])",
         Severity::info,
         {"Network", "Setup"},
         {},
         true},
        {"category across the separator",
         R"([{"name":"categories","value":[{"name":"work/se","value":true}]}])",
         Severity::info,
         {"Network", "Setup"},
         {},
         true},
        {"category longer than the path",
         R"([{"name":"categories","value":[{"name":"setup/x","value":true}]}])",
         Severity::info,
         {"Network", "Setup"},
         {},
         false},
        {"empty category name never matches",
         R"([{"name":"categories","value":[{"name":"","value":true}]}])",
         Severity::info,
         {"Network"},
         {},
         false},
        {"experiment entry is lower-cased",
         R"([{"name":"experiments","value":[{"name":"Onboarding/2","value":true}]}])",
         Severity::info,
         {"a"},
         {false, false, {"onboarding/2"}},
         true},
        {"experiment text is not lower-cased",
         R"([{"name":"experiments","value":[{"name":"Onboarding/2","value":true}]}])",
         Severity::info,
         {"a"},
         {false, false, {"Onboarding/2"}},
         false},
        {"and with an undecided sub-rule gives no decision",
         R"([{"name":"and","value":[{"name":"standard","value":false},{"name":"vorbins","value":true}]},{"name":"standard","value":true}])",
         Severity::info,
         {"a"},
         {},
         true},
        {"empty and decides true",
         R"([{"name":"and","value":[]}])",
         Severity::info,
         {"a"},
         {},
         true},
        {"and with one false decides false",
         R"([{"name":"and","value":[{"name":"standard","value":true},{"name":"standard","value":false}]},{"name":"standard","value":true}])",
         Severity::info,
         {"a"},
         {},
         false},
    };
    // Each row is decoded and judged on its own, and a failed expectation prints the row's name
    // without stopping the loop.
    for (const auto& c : cases) {
        EXPECT_EQ(SamplingRule::shouldSend(eventWith(c.severity, c.categories), c.user.isPremium,
                                           c.user.isVorbin, c.user.experiments, rules(c.rules)),
                  c.sent)
            << c.name;
    }
}

TEST(SamplingRule, DecodingFailuresAndRoundTrip) {
    // An unknown or absent rule name raises the rule's own error type. A known name with a value
    // of the wrong shape raises the decoder's general one.
    EXPECT_THROW(rules(R"([{"name":"sometimes","value":true}])"), SamplingRule::DecodingError);
    EXPECT_THROW(rules(R"([{"value":true}])"), SamplingRule::DecodingError);
    EXPECT_THROW(rules(R"([{"name":"standard","value":"yes"}])"), sys::DecodingError);
    // A severity name with a capital letter is refused, whereas category names may be written in
    // either case.
    EXPECT_THROW(rules(R"([{"name":"severity","value":[{"name":"Critical","value":true}]}])"),
                 sys::DecodingError);
    const std::string nested =
        R"([{"name":"and","value":[{"name":"categories","value":[{"name":"a","value":true}]},{"name":"severity","value":[{"name":"warning","value":false}]}]}])";
    const std::vector<SamplingRule> decoded = rules(nested);
    // Compares the decoded rules and not the text, so key order and spacing in the encoder's
    // output do not matter.
    EXPECT_EQ(rules(sys::JSONEncoder().encodeToString(decoded)), decoded);
}

TEST(SetupResponse, ReplyKeepsTheRulesThatDecodeAndTheErrorsOfTheOthers) {
    // The second rule has a bool where a list is needed and the third has an unknown name. Both
    // are left out, while the first and fourth stay in their order.
    const auto reply = sys::JSONDecoder().decode<DecodedSetupResponse>(
        R"({"send_next_batch_interval": 30, "rules": [{"name": "standard", "value": true},
            {"name": "severity", "value": true}, {"name": "nope", "value": true},
            {"name": "severity", "value": [{"name": "info", "value": false}]}]})");
    EXPECT_EQ(reply.setupResponse.sendNextBatchInterval, 30.0);
    EXPECT_EQ(reply.setupResponse.rules,
              (std::vector<SamplingRule>{
                  SamplingRule::standard(true),
                  SamplingRule::severity({SamplingRule::SeverityEntry(Severity::info, false)})}));
    // Stops the test on a wrong count, since the next lines index the list.
    ASSERT_EQ(reply.rulesErrors.size(), 2u);
    // The errors are stored as exception pointers, so rethrowing is the way to see their type.
    // They follow the order of the bad rules in the reply.
    EXPECT_THROW(std::rethrow_exception(reply.rulesErrors[0]), sys::DecodingError);
    EXPECT_THROW(std::rethrow_exception(reply.rulesErrors[1]), SamplingRule::DecodingError);

    // what is stored reads back strictly
    const std::string stored = sys::JSONEncoder().encodeToString(reply.setupResponse);
    EXPECT_EQ(sys::JSONDecoder().decode<SetupResponse>(stored), reply.setupResponse);
}

TEST(SetupResponse, ReplyWithoutRulesOrIntervalFailsWhole) {
    // Leniency covers single rules and not the frame around them: an absent list, an interval
    // given as text, an object in place of the list and an empty input each fail as a whole.
    for (const char* reply : {R"({"send_next_batch_interval": 30})",
                              R"({"send_next_batch_interval": "30", "rules": []})",
                              R"({"send_next_batch_interval": 30, "rules": {}})", ""}) {
        EXPECT_THROW(sys::JSONDecoder().decode<DecodedSetupResponse>(reply), sys::DecodingError)
            << reply;
    }
    // The stored type has no place for rule errors, so one unknown name fails the whole text even
    // with a valid interval.
    EXPECT_THROW(sys::JSONDecoder().decode<SetupResponse>(
                     R"({"send_next_batch_interval": 1, "rules": [{"name": "x", "value": true}]})"),
                 SamplingRule::DecodingError);
}

TEST(UserInfo, ExperimentsAreNameSlashSegment) {
    std::map<std::string, std::int64_t> experiments{{"paywall", 2}};
    // The map is captured by reference and read again on each call, so clearing it below shows in
    // the next answer. The entry paywall with 2 becomes the text paywall/2.
    const UserInfo info =
        UserInfo::make([] { return false; }, [] { return false; }, [&] { return experiments; });
    EXPECT_EQ(info.experiments(), std::vector<std::string>{"paywall/2"});
    experiments.clear();
    EXPECT_TRUE(info.experiments().empty());
}

} // namespace
} // namespace lurkwell
