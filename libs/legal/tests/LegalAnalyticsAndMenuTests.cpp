/*
 * Checks what the legal analytics functions record and what the secret menu items do when they
 * run. The analytics tests pass recording clients in and compare the recorded calls and the stored
 * "privacy_settings" property. The menu tests walk the menu as data: children() opens a menu or
 * section, titleOf() reads a title, and run() performs an action and hands back its alert.
 * UserInfoVesko keeps what is written to it, so the effect of one action shows in what the next
 * call reads.
 */
#include "libs/legal/Implementation/LegalAnalytics.hpp"
#include "libs/legal/Implementation/LegalSecretMenuItems.hpp"
#include "libs/legal/tests/ConsentTestSupport.hpp"
#include "libs/legal/tests/LegalTestSupport.hpp"

#include <gtest/gtest.h>

namespace torvlegal {
namespace {

using namespace LegalAcceptanceClient;
using tamblin::JSONValue;
using testing::runOnLoop;
using testing::UserInfoVesko;

JSONValue text(const char* value) {
    return JSONValue::string(value);
}

// Each event must produce one analytics action and one diagnostics event with the same name and
// the same info.
TEST(LegalAnalytics, ScreenEventsGoToAnalyticsAndDiagnostics) {
    struct Case {
        Event event;
        const char* name;
        lurkwell::DebugEvent::Severity severity;
        vesko::VeskoValueMap info;
    };
    using Severity = lurkwell::DebugEvent::Severity;
    // The structs are filled by position and their order differs: the first acceptance takes terms
    // before privacy, the double update takes privacy before terms. Distinct numbers make a swap
    // visible, since "1", "2", "3", "4" must come out as old and new privacy, then old and new
    // terms.
    const std::vector<Case> cases{
        {Shown{FirstAcceptance{"2", "3"}},
         "legal_screen_displayed",
         Severity::info,
         {{"new_tos_version", text("2")}, {"new_pp_version", text("3")}}},
        {Accepted{PrivacyPolicyAndTermsOfServicesUpdate{"1", "2", "3", "4"}},
         "legal_screen_accepted",
         Severity::info,
         {{"old_pp_version", text("1")},
          {"new_pp_version", text("2")},
          {"old_tos_version", text("3")},
          {"new_tos_version", text("4")}}},
        {Accepted{TermsOfServiceUpdate{"1", "2"}},
         "legal_screen_accepted",
         Severity::info,
         {{"old_tos_version", text("1")}, {"new_tos_version", text("2")}}},
        {Error{"boom"}, "legal_screen_error", Severity::error, {{"error_code", text("boom")}}},
        {Dismissed{}, "legal_screen_dismissed", Severity::info, {}},
    };
    for (const Case& item : cases) {
        // New recorders for each case, so that a recording holds the calls of one event only.
        testsupport::RecordingVesko vesko;
        testsupport::RecordingLurkwell lurkwell;
        // The pullback puts "legal" in front of the event's own category, which gives the pair
        // {"legal", name} expected below.
        trackLegalEvent(item.event, vesko.client(),
                        lurkwell.client().pullback(std::vector<std::string>{"legal"}));
        EXPECT_EQ(vesko.all(),
                  (std::vector<testsupport::VeskoCall>{{"action", item.name, item.info}}));
        ASSERT_EQ(lurkwell.all().size(), 1u) << item.name;
        const lurkwell::DebugEvent event = lurkwell.all().front();
        EXPECT_EQ(event.categories, (std::vector<std::string>{"legal", item.name}));
        EXPECT_EQ(event.severity, item.severity) << item.name;
        EXPECT_EQ(event.info, item.info) << item.name;
    }
}

TEST(LegalAnalytics, PrivacySettingsProperty) {
    UserInfoVesko vesko;
    EXPECT_TRUE(storedPrivacySettingsUserProperty(vesko.client()).empty());
    (*vesko.userInfo)["privacy_settings"] = text("not a map");
    // A value of the wrong type reads as no decisions, the same as a missing property, and does
    // not fail.
    EXPECT_TRUE(storedPrivacySettingsUserProperty(vesko.client()).empty());

    (*vesko.userInfo)["privacy_settings"] = JSONValue::object(
        {{"analytics.torv", JSONValue::bool_(true)}, {"profiling.x", JSONValue::bool_(true)}});
    disableFirstPartyAnalytics(vesko.client());
    // Consent is switched off by exactly one call, besides the action and the stored decision
    // checked next.
    EXPECT_EQ(*vesko.consents, std::vector<bool>{false});
    EXPECT_EQ(vesko.recording.actionNames(),
              std::vector<std::string>{"first_party_analytics_disabled"});
    // The client replaces "privacy_settings" as a whole, so the function has to write the merged
    // map. Writing "analytics.torv" alone would lose "profiling.x", which must still be true here.
    EXPECT_EQ(storedPrivacySettingsUserProperty(vesko.client()),
              (vesko::VeskoValueMap{{"analytics.torv", JSONValue::bool_(false)},
                                    {"profiling.x", JSONValue::bool_(true)}}));

    testsupport::RecordingVesko updates;
    trackPrivacySettingsUpdated(updates.client(), {{"a", true}}, std::nullopt);
    trackPrivacySettingsUpdated(updates.client(), {{"a", false}},
                                sys::URL::fromString("https://legal.example/pp"));
    const auto calls = updates.all();
    ASSERT_EQ(calls.size(), 2u);
    // The whole map is compared, so without a policy URL its key must be left out and not sent as
    // an empty or null value.
    EXPECT_EQ(calls[0].info,
              (vesko::VeskoValueMap{
                  {"privacy_settings", JSONValue::object({{"a", JSONValue::bool_(true)}})}}));
    EXPECT_EQ(calls[1].info.at("privacy_policy_url"), text("https://legal.example/pp"));
}

// The title comes from a provider function, so it is worked out when asked for.
std::string titleOf(const SecretMenuItem& item) {
    return item.content()->titleProvider();
}

// Accepts a menu or a section. For an action std::get throws, which fails the test instead of
// passing as an empty list.
std::vector<SecretMenuItem> children(sys::TestMainLoop& loop, const SecretMenuItem& item) {
    if (const auto* menu = std::get_if<SecretMenuItem::Menu>(item.payload.get())) {
        return runOnLoop(loop, menu->items());
    }
    return runOnLoop(loop, std::get<SecretMenuItem::Section>(*item.payload).items());
}

// The item must be an action and must answer with an alert, because the result is dereferenced
// without a check.
SecretMenuAlert run(sys::TestMainLoop& loop, const SecretMenuItem& item) {
    return *runOnLoop(loop, std::get<SecretMenuItem::Action>(*item.payload).action());
}

TEST(LegalSecretMenu, StaffSectionsListTheDocumentsAndAnswerWithAlerts) {
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    testing::ScriptedBackend backend(loop);
    UserInfoVesko vesko;
    const SecretMenuItem menu = legalStaffMenu(backend.kestrin(), vesko.client());
    EXPECT_EQ(titleOf(menu), "Legal");
    const auto sections = children(loop, menu);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(titleOf(sections[0]), "🧹 Reset");
    EXPECT_EQ(titleOf(sections[1]), "↩️ Outdate");
    const auto reset = children(loop, sections[0]);
    const auto outdate = children(loop, sections[1]);
    std::vector<std::string> titles;
    for (const auto& item : reset) {
        titles.push_back(titleOf(item));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Terms of Service", "Privacy notice", "ToS and PN",
                                                "Tracking Consent"}));
    // One row fewer than the reset section, which lists four including tracking consent.
    EXPECT_EQ(outdate.size(), 3u);
    // Asking the menu again builds its sections anew with fresh ids, so an id must not be kept to
    // find an item later.
    EXPECT_NE(children(loop, menu)[0].content()->id, sections[0].content()->id);

    // Row 1 is the privacy notice, so the only request so far must be the "put" for that document.
    const SecretMenuAlert outdated = run(loop, outdate[1]);
    EXPECT_EQ(outdated.title, "Success");
    EXPECT_EQ(outdated.message, "Operation completed successfully");
    EXPECT_EQ(backend.callNames(), std::vector<std::string>{"put /v2/secret/privacy_notice"});

    // The failure has to be scripted before the row runs. Row 2 covers both documents, and one
    // failing request is enough to turn the whole answer into an error.
    backend.fail("delete /v2/secret/terms_of_service");
    const SecretMenuAlert failed = run(loop, reset[2]);
    EXPECT_EQ(failed.title, "Error");
    EXPECT_EQ(failed.message, "The operation could not be completed.\n " +
                                  testing::serverError().errorDescription());
    ASSERT_EQ(failed.actions.size(), 1u);
    EXPECT_EQ(failed.actions[0].title, "Cancel");
    // The failed request is the last one recorded, so nothing more is sent after a failure.
    EXPECT_EQ(backend.callNames().back(), "delete /v2/secret/terms_of_service");

    (*vesko.userInfo)["privacy_settings"] =
        JSONValue::object({{"analytics.x", JSONValue::bool_(false)}});
    // Row 3 resets tracking consent: analytics is switched back on and the stored decisions are
    // emptied, so the earlier "analytics.x" is gone.
    EXPECT_EQ(run(loop, reset[3]).title, "Success");
    EXPECT_EQ(*vesko.consents, std::vector<bool>{true});
    EXPECT_TRUE(storedPrivacySettingsUserProperty(vesko.client()).empty());
}

TEST(LegalSecretMenu, DataSharingOffersOptOutUntilOptedOut) {
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    UserInfoVesko vesko;
    const SecretMenuItem item = dataSharingItem(vesko.client());
    EXPECT_EQ(titleOf(item), "Data sharing for aggregated analysis");
    // Only a stored boolean false counts as opted out. True, the text "false" and null must all
    // still offer the choice.
    for (const JSONValue& stored : {JSONValue::bool_(true), text("false"), JSONValue::null()}) {
        (*vesko.userInfo)["privacy_settings"] = JSONValue::object({{"analytics.torv", stored}});
        const SecretMenuAlert alert = run(loop, item);
        EXPECT_EQ(alert.message,
                  "We collect some data to produce aggregated statistics and improve "
                  "our product. If you like, you can opt-out.");
        ASSERT_EQ(alert.actions.size(), 2u);
        EXPECT_EQ(alert.actions[0].title, "Opt-out");
        EXPECT_EQ(alert.actions[0].style, SecretMenuAlert::Action::Style::destructive);
        EXPECT_EQ(alert.actions[1].title, "Cancel");
    }
    // The last value stored by the loop is null, so this alert still has the opt-out as its first
    // action.
    run(loop, item).actions[0].handler({});
    // The alert is built from the stored decision when the item runs, so the change shows only in
    // a new run, not in the alert already held.
    const SecretMenuAlert after = run(loop, item);
    EXPECT_EQ(after.message, "We collect some data to produce aggregated statistics and improve "
                             "our product. You opted out.");
    ASSERT_EQ(after.actions.size(), 1u);
    EXPECT_EQ(after.actions[0].title, "OK");
}

TEST(LegalSecretMenu, RegistersTheStaffMenuThenTheDataSharingItem) {
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    testing::ScriptedBackend backend(loop);
    std::vector<std::pair<secretmenu::AccessLevel, std::string>> registered;
    secretmenu::SecretMenu menu = secretmenu::SecretMenu::noop();
    // Replaces one hook of a menu that otherwise does nothing. It calls the source at once and
    // notes its first title, so the source must give at least one item.
    menu._registerItems = [&](secretmenu::AccessLevel level,
                              const std::function<std::vector<SecretMenuItem>()>& source) {
        registered.emplace_back(level, titleOf(source().front()));
    };
    registerLegalSecretMenuItems(menu, backend.kestrin(), vesko::VeskoWitness::noop());
    // Comparing vectors pins the order as well as the access levels: the staff menu needs the
    // vorbin level, while data sharing is open to regular.
    EXPECT_EQ(registered,
              (std::vector<std::pair<secretmenu::AccessLevel, std::string>>{
                  {secretmenu::AccessLevel::vorbin, "Legal"},
                  {secretmenu::AccessLevel::regular, "Data sharing for aggregated analysis"}}));
}

} // namespace
} // namespace torvlegal
