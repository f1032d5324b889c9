#include "libs/legal/Interface/Localizable.hpp"
#include "libs/legal/Interface/ResourceBundle.hpp"
#include "libs/legal/Interface/TorvLegalDependency.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/sdk/dependencies/IssueReporting.hpp"
#include "system/testing/CollectedStream.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace torvlegal {
namespace {

// Blocks the calling thread until the task completes and hands back its result. A task that never
// finishes would hang the test, so an endless stream must not be collected through it.
template <class T = void>
T run(sys::Task<T> task) {
    return sys::runBlocking(sys::globalQueue(), std::move(task));
}

// Dereferenced during static initialisation without a check, so both literals have to parse as
// URLs.
const sys::URL tosURL = *sys::URL::fromString("https://example.com/tos");
const sys::URL ppURL = *sys::URL::fromString("https://example.com/pp");

// Fixes the URL, both version strings and the flag, so two results can differ only in the message
// template or the effective date.
TorvLegal::TermsOfService terms(std::optional<std::string> rawUpdateMessage,
                                std::optional<sys::Date> effectiveDate) {
    return {tosURL, "2", "1", effectiveDate, true, std::move(rawUpdateMessage)};
}

// Supplies a configuration for calls that need one but whose outcome does not depend on its look:
// one colour throughout, default fonts and default links.
LegalAcceptanceConfiguration plainConfiguration() {
    const sys::ui::Color black = sys::ui::Color::black();
    return LegalAcceptanceConfiguration(
        {black, black, black, black, black, black, black, black, std::nullopt, std::nullopt},
        LegalAcceptanceConfiguration::Fonts(), {}, LegalAcceptanceConfiguration::DefaultURL{},
        LegalAcceptanceConfiguration::DefaultURL{},
        LegalAcceptanceConfiguration::SupportedFlowKind::handleAllScreens, std::nullopt,
        std::nullopt, std::nullopt);
}

// Builds one state and compares it with copies that differ in a single place: the message, the
// date by one second, or an optional string of the notice going from unset to "3". The equal case
// comes first, so the later inequalities cannot pass merely because equality is broken.
TEST(TorvLegalValues, EqualityCoversEveryField) {
    const sys::Date may = sys::Date::fromUnix(1714557600);
    const TorvLegal::PrivacyNotice notice{ppURL, "3", std::nullopt, false};
    const TorvLegal::State state{terms("a %@", may), notice};
    EXPECT_EQ(state, (TorvLegal::State{terms("a %@", may), notice}));
    EXPECT_NE(state, (TorvLegal::State{terms("b %@", may), notice}));
    EXPECT_NE(state, (TorvLegal::State{terms("a %@", may.addingTimeInterval(1)), notice}));
    EXPECT_NE(state, (TorvLegal::State{terms("a %@", may), {ppURL, "3", "3", false}}));
}

TEST(TorvLegalValues, UpdateMessageTakesTheLongDateOfTheLocale) {
    const sys::Date may = sys::Date::fromUnix(1714557600);
    // Passing the zone explicitly keeps the expected day independent of the machine. The timestamp
    // 1714557600 is 10:00 on 1 May 2024 in UTC.
    const sys::TimeZone utc{"UTC"};
    struct Case {
        std::optional<std::string> raw;
        std::optional<sys::Date> date;
        sys::Locale locale;
        std::optional<std::string> expected;
    };
    // Covers the template rules: no template gives no message, "%@" and "%1$@" both take the date,
    // and "%%" shrinks to "%". In the fifth case only the first "%@" is filled; the second one and
    // "%s", "%n" and "%d" stay as literal text instead of being read as further arguments. A
    // missing date fills the placeholder with an empty string, so "From %@." becomes "From .".
    const std::vector<Case> cases{
        {std::nullopt, may, {"en_US"}, std::nullopt},
        {"New terms from %@.", may, {"en_US"}, "New terms from May 1, 2024."},
        {"Neue Bedingungen ab %1$@.", may, {"de_DE"}, "Neue Bedingungen ab 1. Mai 2024."},
        {"No placeholder, 100%% plain.", may, {"en_US"}, "No placeholder, 100% plain."},
        {"From %@ %@ %s %n %d %%", may, {"en_US"}, "From May 1, 2024 %@ %s %n %d %"},
        {"From %@.", std::nullopt, {"en_US"}, "From ."},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(terms(item.raw, item.date).updateMessage(item.locale, utc), item.expected);
    }
}

// Calls each operation of the preview client and checks that nothing observable happens: no cached
// state, no screen, no tracker callback.
TEST(TorvLegalClients, InertClientSucceedsAtOnceAndItsStreamStaysSilent) {
    sys::TestMainLoop loop;
    const TorvLegal& legal = TorvLegalKey::previewValue();
    EXPECT_EQ(legal.cachedState(), std::nullopt);
    run(legal.firstLegalAcceptance());
    run(legal.updateTermsOfService());
    run(legal.updatePrivacyNotice());
    legal.skipTermsOfServiceUpdate();
    // A fresh window has no root view controller, so finding none after the flow call shows that
    // no screen was installed in it.
    const auto window = std::make_shared<sys::ui::Window>();
    run(legal.showLegalFlowIfNeeded({LegalAcceptanceNavigation::Root{window}}, plainConfiguration(),
                                    std::nullopt));
    EXPECT_EQ(window->rootViewController(), nullptr);

    sys::testing::CollectedStream<TorvLegal::State> collected;
    // The state stream stays open without emitting, so it is collected by a spawned task on the
    // test loop rather than by the blocking helper. Running until idle gives it every chance to
    // deliver an element before the checks.
    auto handle = sys::spawn(loop, sys::testing::collectInto(legal.stateStream(), collected));
    loop.runUntilIdle();
    EXPECT_TRUE(collected.elements.empty());
    EXPECT_FALSE(collected.ended);
    handle.cancel();
    // Cancelling is followed by another run of the loop, so that the task can wind down while the
    // collector and the loop it uses still exist.
    loop.runUntilIdle();

    const TrackingConsentClient& consent = legal.trackingConsent;
    bool switched = false;
    // Registers one tracker whose callback would set the flag; the flag staying false shows that
    // this client does not call it.
    consent.start(
        {{TrackerInfo("analytics.x", "X", TrackerCategory::analytics, "", ""),
          [&](bool) { switched = true; }}},
        TrackingConsentClient::StrategyWhenAddingNewTrackers::askInsteadOfFallbackingToDeny,
        TrackingConsentClient::StandardUI{});
    EXPECT_FALSE(switched);
    // Unlike the state stream above, this one ends, which is what allows it to be collected by a
    // blocking call.
    EXPECT_TRUE(run(sys::testing::collect(consent.state())).empty());
    EXPECT_EQ(run(consent.cachedState()), std::nullopt);
    // A caller still gets a usable object here, so it need not handle null with the inert client.
    EXPECT_NE(consent.showSettingsUI([](auto) {}), nullptr);
}

// Calls every operation once and ignores the results, since what counts is the issue each call
// records.
TEST(TorvLegalClients, FailingClientReportsEachOperationByName) {
    // Has to exist before the first call, because it gathers the issues that the calls below
    // report.
    sys::sdk::IssueRecorder recorder;
    const TorvLegal legal = TorvLegalKey::testValue();
    legal.cachedState();
    run(legal.firstLegalAcceptance());
    legal.skipTermsOfServiceUpdate();
    // Collecting works here only because the failing client's stream ends after its issue is
    // recorded.
    run(sys::testing::collect(legal.stateStream()));
    run(legal.updatePrivacyNotice());
    run(legal.updateTermsOfService());
    run(legal.showLegalFlowIfNeeded({LegalAcceptanceNavigation::Custom{}}, plainConfiguration(),
                                    std::nullopt));
    legal.trackingConsent.start(
        {}, TrackingConsentClient::StrategyWhenAddingNewTrackers::neverAskAndFallbackToDeny,
        TrackingConsentClient::StandardUI{});
    run(sys::testing::collect(legal.trackingConsent.state()));
    legal.trackingConsent.showSettingsUI([](auto) {});
    run(legal.trackingConsent.cachedState());
    // The comparison is of ordered lists, so the names must follow the order of the calls above,
    // and a repeated or extra report fails as well.
    EXPECT_EQ(recorder.issues(),
              (std::vector<std::string>{
                  "TorvLegal.cachedState", "TorvLegal.firstLegalAcceptance",
                  "TorvLegal.skipTermsOfServiceUpdate", "TorvLegal.stateStream",
                  "TorvLegal.updatePrivacyNotice", "TorvLegal.updateTermsOfService",
                  "TorvLegal.showLegalFlowIfNeeded", "TrackingConsentClient.start",
                  "TrackingConsentClient.state", "TrackingConsentClient.showSettingsUI",
                  "TrackingConsentClient.cachedState"}));
}

TEST(TorvLegalTexts, EntriesReadTheBundleTableAndFormatTheirArgument) {
    EXPECT_EQ(Localizable::LegalScreen::title(), "Welcome");
    // Comparing addresses shows that the entry returns a reference to one stored string rather
    // than building a new one on each call.
    EXPECT_EQ(&Localizable::LegalScreen::title(), &Localizable::LegalScreen::title());
    EXPECT_EQ(Localizable::Calendar::nYears(2), "2 years");
    EXPECT_EQ(Localizable::Calendar::upToNMonths(13), "Up to 13 months");
    EXPECT_NE(
        Localizable::LegalScreen::Update::Text::tos("June 3, 2025").find("from June 3, 2025."),
        std::string::npos);
    EXPECT_EQ(Localizable::Trackers::Profiling::Generic::description("Moloco"),
              "Moloco may use your data to show you ads that match your interests.");
    // An unknown key comes back unchanged, so a missing entry shows up as its key instead of
    // stopping the program.
    EXPECT_EQ(localizedLegalString("legal_screen.no_such_key"), "legal_screen.no_such_key");
    // Each of these texts must carry at least one link marker, for the terms or for the notice;
    // without it the screen's text would offer nothing to link. The body is printed on failure to
    // tell which of the four is at fault.
    for (const std::string& body :
         {Localizable::LegalScreen::Intro::text(), Localizable::LegalScreen::Update::Text::pp(),
          Localizable::LegalScreen::Update::Text::tos("x"),
          Localizable::LegalScreen::Update::Text::ppTos("x")}) {
        EXPECT_TRUE(body.find("<tos>") != std::string::npos ||
                    body.find("<pp>") != std::string::npos)
            << body;
    }
}

// Puts the bundle in the last of three candidates, so the search has to pass over an empty path
// and an existing folder that lacks the bundle.
TEST(TorvLegalTexts, BundleIsTakenFromTheFirstCandidateThatHoldsIt) {
    sys::testing::TemporaryFolder empty;
    sys::testing::TemporaryFolder holding;
    std::filesystem::create_directories(holding.path() / resourceBundleName / "en.lproj");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the lookup reads it.
    std::ofstream(holding.path() / resourceBundleName / "en.lproj" / "Localizable.json")
        << R"({"legal_screen.title": "Hello"})";
    const std::vector<std::filesystem::path> candidates{std::filesystem::path(), empty.path(),
                                                        holding.path()};
    EXPECT_EQ(locateResourceBundle(candidates).localizedString("legal_screen.title"), "Hello");
}

TEST(TorvLegalTextsDeathTest, MissingBundleStopsTheProgram) {
    // In this style the child process runs the test binary afresh instead of continuing from a
    // bare fork, which matters once other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sys::testing::TemporaryFolder empty;
    const std::vector<std::filesystem::path> candidates{empty.path(), empty.path(), empty.path()};
    // The second argument is a pattern matched against the child's error output, so changing the
    // message text breaks this test.
    EXPECT_DEATH(locateResourceBundle(candidates),
                 "unable to find bundle named TorvLegal_TorvLegal");
}

// Checks what takes part in equality, and that strings turn into enumerators only on an exact,
// case-sensitive match; other text, including an empty string, gives no value.
TEST(TrackingConsentValues, StatesCompareByCaseAndFlagsAndStrategiesByExactText) {
    const TrackerInfo info("analytics.x", "X", TrackerCategory::analytics, "d", "r");
    // This banner holds a callable and the one it is compared with holds none, yet they are equal:
    // only the case and the tracker flags count.
    const TrackingConsentState banner{TrackingConsentState::Banner{[] { return nullptr; }},
                                      {{info, false}}};
    EXPECT_EQ(banner, (TrackingConsentState{TrackingConsentState::Banner{}, {{info, false}}}));
    EXPECT_NE(banner, (TrackingConsentState{TrackingConsentState::Nothing{}, {{info, false}}}));
    // Differs from the first tracker in its last argument alone, which is enough to make the two
    // states unequal.
    const TrackerInfo otherRetention("analytics.x", "X", TrackerCategory::analytics, "d", "r2");
    EXPECT_NE(banner,
              (TrackingConsentState{TrackingConsentState::Banner{}, {{otherRetention, false}}}));

    using Strategy = TrackingConsentClient::StrategyWhenAddingNewTrackers;
    EXPECT_EQ(strategyWhenAddingNewTrackers("neverAskAndFallbackToDeny"),
              Strategy::neverAskAndFallbackToDeny);
    EXPECT_EQ(strategyWhenAddingNewTrackers("askInsteadOfFallbackingToDeny"),
              Strategy::askInsteadOfFallbackingToDeny);
    EXPECT_EQ(strategyWhenAddingNewTrackers("NeverAskAndFallbackToDeny"), std::nullopt);
    EXPECT_EQ(strategyWhenAddingNewTrackers(""), std::nullopt);
    EXPECT_EQ(trackerCategory("profiling"), TrackerCategory::profiling);
    EXPECT_EQ(trackerCategory("Analytics"), std::nullopt);
}

TEST(LegalAcceptanceConfigurationValues, FontsDefaultAndLinksPickTheCustomURL) {
    const LegalAcceptanceConfiguration::Fonts defaults;
    EXPECT_EQ(defaults.r13, sys::ui::Font::systemFont(13));
    EXPECT_EQ(defaults.r16, sys::ui::Font::systemFont(16));
    EXPECT_EQ(defaults.sb15, sys::ui::Font::systemFont(15, sys::ui::FontWeight::semibold));
    EXPECT_EQ(defaults.b32, sys::ui::Font::boldSystemFont(32));
    // Sets the fourth font only; the three unset ones must fall back to their own defaults.
    const LegalAcceptanceConfiguration::Fonts onlyTitle(std::nullopt, std::nullopt, std::nullopt,
                                                        sys::ui::Font::systemFont(40));
    EXPECT_EQ(onlyTitle.r13, defaults.r13);
    EXPECT_EQ(onlyTitle.b32, sys::ui::Font::systemFont(40));

    const sys::URL custom = *sys::URL::fromString("https://app.example/privacy");
    // A custom URL wins over the second argument, which is used only when the configuration asks
    // for the default.
    EXPECT_EQ(linkURL(LegalAcceptanceConfiguration::CustomURL{custom}, ppURL), custom);
    EXPECT_EQ(linkURL(LegalAcceptanceConfiguration::DefaultURL{}, tosURL), tosURL);
}

} // namespace
} // namespace torvlegal
