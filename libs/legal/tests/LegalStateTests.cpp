/*
 * Follows the legal rules from a setup response to the acceptance calls. setupFacts reads the
 * response, computeLegalState combines those facts with the skipped version and the consent flag
 * to decide which documents are due, and acceptanceKind and legalMetadata turn that state into
 * what a screen needs. performAcceptance then runs the operations that belong to the kind. Apart
 * from the operations the last test runs, these steps are checked as plain functions, with values
 * in and values out.
 */
#include "libs/legal/Implementation/LegalAcceptanceClient.hpp"
#include "libs/legal/Implementation/LegalState.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <gtest/gtest.h>
#include <set>

namespace torvlegal {
namespace {

using namespace LegalAcceptanceClient;
using Version = std::optional<std::string>;

// One row of the rule table: the inputs run up to consentFlag, and the expected results follow.
// The name is printed when a check of the row fails.
struct RuleCase {
    const char* name;
    Version acceptedTerms;
    Version acknowledgedNotice;
    bool notifyTerms;
    bool notifyNotice;
    Version skipped;
    bool consentFlag;
    bool termsDue;
    bool noticeDue;
    // Empty means there is nothing to accept. It is separate from the two due flags: a first
    // acceptance has a kind while both flags are false.
    std::optional<Kind> kind;
};

// The current versions are fixed at 5 for the terms and 3 for the notice, so a row with terms 4 or
// notice 2 describes a user who is behind. The skipped version and the consent flag are not part
// of the facts and are passed on their own.
SetupFacts facts(const RuleCase& rule) {
    SetupFacts facts;
    facts.specialSettings.tosVersion = "5";
    facts.specialSettings.pnVersion = "3";
    facts.specialSettings.tosURL = "https://legal.example/tos";
    facts.specialSettings.pnURL = "https://legal.example/pp";
    facts.specialSettings.tosEffectiveDateString = "2024-05-01T00:00:00Z";
    facts.user.termsOfService.lastAcceptedVersion = rule.acceptedTerms;
    facts.user.privacyNotice.lastAcknowledgedVersion = rule.acknowledgedNotice;
    facts.legalNotifications.shouldNotifyTermsOfService = rule.notifyTerms;
    facts.legalNotifications.shouldNotifyPrivacyPolicy = rule.notifyNotice;
    return facts;
}

TEST(LegalState, RulesAndAcceptanceKinds) {
    // Terms are due when the accepted version is older, the backend asks, and the current version
    // was not skipped. With terms 4 accepted and 5 current, a skip of 5 silences the request,
    // while a skip of 4 does not. A missing version of either document gives a first acceptance
    // whatever the flags say. Undecided consent makes even a current notice due, which gives an
    // update from 3 to 3. The kind for both documents lists the notice versions before the terms
    // versions.
    const std::vector<RuleCase> cases{
        {"never accepted, flags off",
         {},
         {},
         false,
         false,
         {},
         false,
         false,
         false,
         FirstAcceptance{"5", "3"}},
        {"terms accepted but notice never",
         "5",
         {},
         false,
         false,
         {},
         false,
         false,
         false,
         FirstAcceptance{"5", "3"}},
        {"everything current", "5", "3", true, true, {}, false, false, false, std::nullopt},
        {"older terms, backend asks",
         "4",
         "3",
         true,
         false,
         {},
         false,
         true,
         false,
         TermsOfServiceUpdate{"4", "5"}},
        {"older terms, backend silent",
         "4",
         "3",
         false,
         false,
         {},
         false,
         false,
         false,
         std::nullopt},
        {"older terms skipped at the current version", "4", "3", true, false, "5", false, false,
         false, std::nullopt},
        {"an older skip asks again", "4", "3", true, false, "4", false, true, false,
         TermsOfServiceUpdate{"4", "5"}},
        {"older notice, backend asks",
         "5",
         "2",
         false,
         true,
         {},
         false,
         false,
         true,
         PrivacyPolicyUpdate{"2", "3"}},
        {"both due",
         "4",
         "2",
         true,
         true,
         {},
         false,
         true,
         true,
         PrivacyPolicyAndTermsOfServicesUpdate{"2", "3", "4", "5"}},
        {"undecided consent makes the notice due",
         "5",
         "3",
         false,
         false,
         {},
         true,
         false,
         true,
         PrivacyPolicyUpdate{"3", "3"}},
    };
    for (const RuleCase& rule : cases) {
        const TorvLegal::State state =
            computeLegalState(facts(rule), rule.skipped, rule.consentFlag);
        EXPECT_EQ(state.termsOfService.shouldAcceptNewVersion, rule.termsDue) << rule.name;
        EXPECT_EQ(state.privacyNotice.shouldAcknowledgeNewVersion, rule.noticeDue) << rule.name;
        EXPECT_EQ(acceptanceKind(state), rule.kind) << rule.name;
    }
}

// Denied counts as decided just as accepted does; an undefined tracker is what raises the flag.
// Having shown the acknowledgement in this session lowers it again, although the tracker is still
// undecided.
TEST(LegalState, ConsentFlagNeedsAnUndecidedTrackerAndNoAcceptanceThisSession) {
    using Consent = TrackingConsentInternalState::TrackerConsent;
    const TrackerInfo info("analytics.x", "X", TrackerCategory::analytics, "", "");
    TrackingConsentInternalState state;
    EXPECT_FALSE(consentFlag(state));
    state.trackers = {{info, {}, Consent::denied}, {info, {}, Consent::accepted}};
    EXPECT_FALSE(consentFlag(state));
    state.trackers.push_back({info, {}, Consent::undefined});
    EXPECT_TRUE(consentFlag(state));
    state.hasShownPPAckInCurrentSession = true;
    EXPECT_FALSE(consentFlag(state));
}

TEST(LegalState, DatesMessagesAndMetadataComeFromTheResponse) {
    // facts() reads just the versions and the notify flags of this row; its last columns are not
    // checked here.
    RuleCase rule{"", "4", "3", true, false, {}, false, true, false, std::nullopt};
    SetupFacts withMessage = facts(rule);
    withMessage.rawUpdateMessage = "New terms from %@.";
    const TorvLegal::State state = computeLegalState(withMessage, std::nullopt, false);
    // Midnight UTC on 2024-05-01, the date string set in facts(), is 1714521600 seconds.
    EXPECT_EQ(state.termsOfService.effectiveDate, sys::Date::fromUnix(1714521600));
    EXPECT_EQ(state.termsOfService.url.absoluteString(), "https://legal.example/tos");
    const Metadata metadata = legalMetadata(state);
    EXPECT_EQ(metadata.privacyPolicyURL.absoluteString(), "https://legal.example/pp");
    EXPECT_EQ(metadata.lastAcceptedPrivacyPolicyVersion, "3");
    EXPECT_EQ(metadata.termsOfServiceEffectiveDate, state.termsOfService.effectiveDate);
    // Compared with the state's own updateMessage(), so the metadata must carry the finished
    // message and not build a second one.
    EXPECT_EQ(metadata.legalUpdateMessage, state.termsOfService.updateMessage());

    SetupFacts badDate = facts(rule);
    // A date that cannot be parsed is treated as no date; the rest of the state is still computed.
    badDate.specialSettings.tosEffectiveDateString = "soon";
    const TorvLegal::State undated = computeLegalState(badDate, std::nullopt, false);
    EXPECT_EQ(undated.termsOfService.effectiveDate, std::nullopt);
    EXPECT_EQ(legalMetadata(undated).termsOfServiceEffectiveDate, std::nullopt);
}

// A number under the message key is dropped as if the key were missing, and the setup response is
// still accepted. A string comes through raw, with its %@ still in place.
TEST(LegalState, UpdateMessageThatIsNotTextIsAbsent) {
    using Settings = kestrin::Settings<kestrin::KestrinModels::UserIdentity>;
    const auto response = [](tamblin::JSONValue message) {
        return kestrin::SetupResponse<kestrin::KestrinModels::UserIdentity>(
            Settings({}, {},
                     tamblin::JSONValue::object({{updateMessageSettingsKey, std::move(message)}})),
            kestrin::KestrinModels::User("u", {}, {}), {}, std::nullopt, std::nullopt,
            std::nullopt);
    };
    EXPECT_EQ(setupFacts(response(tamblin::JSONValue::int_(3))).rawUpdateMessage, std::nullopt);
    EXPECT_EQ(setupFacts(response(tamblin::JSONValue::string("From %@"))).rawUpdateMessage,
              "From %@");
}

TEST(LegalState, PerformAcceptanceRunsTheOperationsOfTheKindInOrder) {
    std::vector<std::string> ran;
    std::set<std::string> failing;
    // The inner lambda is a coroutine, and its captures live in the closure object, not in the
    // coroutine frame. The closure must therefore outlive the task; here operations holds it until
    // the test ends.
    const auto operation = [&](std::string name) -> TorvLegal::Acceptance {
        return [&ran, &failing, name]() -> sys::Task<> {
            // Recorded before the failure check, so ran lists attempts, including the one that
            // throws.
            ran.push_back(name);
            if (failing.contains(name)) {
                throw std::runtime_error(name + " failed");
            }
            co_return;
        };
    };
    const AcceptanceOperations operations{operation("first"), operation("terms"),
                                          operation("notice")};
    const auto run = [&](Kind kind) {
        ran.clear();
        // Blocks until the task ends and rethrows its error, so ran is complete when run()
        // returns.
        sys::runBlocking(sys::globalQueue(), performAcceptance(std::move(kind), operations));
    };
    run(FirstAcceptance{"1", "1"});
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    run(PrivacyPolicyUpdate{"1", "2"});
    EXPECT_EQ(ran, std::vector<std::string>{"notice"});
    // With both documents due, the terms are sent before the notice, although the kind lists the
    // notice first.
    run(PrivacyPolicyAndTermsOfServicesUpdate{"1", "2", "1", "2"});
    EXPECT_EQ(ran, (std::vector<std::string>{"terms", "notice"}));
    // When the terms fail, the error reaches the caller and the notice is not attempted, so ran
    // holds just the terms.
    failing.insert("terms");
    EXPECT_THROW(run(PrivacyPolicyAndTermsOfServicesUpdate{"1", "2", "1", "2"}),
                 std::runtime_error);
    EXPECT_EQ(ran, std::vector<std::string>{"terms"});
}

} // namespace
} // namespace torvlegal
