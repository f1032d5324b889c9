/*
 * Checks the plain values of tracking consent, with no loop, backend or screen involved. The
 * catalogue tests compare ready-made trackers with a table of literals and localized texts. The
 * value tests cover decoding of raw text and numbers, then equality and hashing. The list test
 * builds trackers with tracker(), runs the list functions on them and compares the outcome as
 * "id=consent" strings from idsAndConsents(). The tests share no state, so their order does not
 * matter.
 */
#include "libs/legal/Implementation/TrackingConsentInternalState.hpp"
#include "libs/legal/Interface/Localizable.hpp"
#include "libs/legal/Interface/TrackingConsentClient.hpp"
#include "libs/legal/Interface/TrackingConsentState.hpp"

#include <gtest/gtest.h>

namespace torvlegal {
namespace {

using Consent = TrackingConsentInternalState::TrackerConsent;
using Tracker = TrackingConsentInternalState::Tracker;
using enum TrackerCategory;

// The ids are literals here, not read back from the catalogue, so a renamed id fails. That matters
// because acceptanceById() keys the decisions by this text.
TEST(TrackerCatalogue, EntriesAsOneTable) {
    namespace Texts = Localizable::Trackers;
    const std::string thirdParty = Localizable::Retention::thirdParty();
    // Profiling entries without a text of their own share this one, with a name filled in. The
    // name is written out per row because it can differ from the title: the "AppLovin" row passes
    // "Applovin".
    const auto generic = Texts::Profiling::Generic::description;
    struct Entry {
        TrackerInfo info;
        const char* id;
        const char* title;
        TrackerCategory category;
        // Only the presence of a policy URL is compared, not its address.
        bool hasPolicy;
        std::string description;
        std::string retention;
    };
    // The Flurry and Google Analytics rows spell out their English texts where other rows call the
    // localized functions, so these two also pin the wording and depend on the tests running in
    // English.
    const std::vector<Entry> entries{
        {TrackerInfo::adjustProfiling(), "profiling.adjust", "Adjust", profiling, false,
         Texts::Profiling::Adjust::description(), Localizable::Calendar::nYears(3)},
        {TrackerInfo::appLovinProfiling(), "profiling.app_lovin", "AppLovin", profiling, false,
         generic("Applovin"), thirdParty},
        {TrackerInfo::chartboostProfiling(), "profiling.chartboost", "Chartboost", profiling, false,
         generic("Chartboost"), thirdParty},
        {TrackerInfo::firebaseProfiling(), "profiling.firebase", "Firebase", profiling, true,
         Texts::Profiling::Firebase::description(), Localizable::Calendar::nYears(3)},
        {TrackerInfo::firebaseAnalytics(), "analytics.firebase", "Firebase", analytics, true,
         Texts::Analytics::Firebase::description(), Localizable::Calendar::nYears(3)},
        {TrackerInfo::flurryAnalytics(), "analytics.flurry", "Flurry", analytics, false,
         "Flurry can help us to improve app’s traffic and performance.",
         "Defined by the Third Party"},
        {TrackerInfo::googleAnalytics(), "analytics.google_analytics", "Google Analytics",
         analytics, false, "Google Analytics can help us to improve app’s traffic and performance.",
         "3 years"},
        {TrackerInfo::googleMobileAdsProfiling(), "profiling.google_mobile_ads",
         "Google Mobile Ads", profiling, false, generic("Google Mobile Ads"), thirdParty},
        {TrackerInfo::inMobiProfiling(), "profiling.in_mobi", "InMobi", profiling, false,
         generic("InMobi"), Localizable::Calendar::upToNMonths(13)},
        {TrackerInfo::metaAudienceNetworkProfiling(), "profiling.meta", "Meta Audience Network",
         profiling, false, generic("Meta Audience Network"), thirdParty},
        {TrackerInfo::fyberProfiling(), "profiling.fyber", "Fyber", profiling, false,
         generic("Fyber"), thirdParty},
        {TrackerInfo::ironSourceProfiling(), "profiling.iron_source", "IronSource SDK", profiling,
         false, generic("IronSource SDK"), thirdParty},
        {TrackerInfo::mintegralProfiling(), "profiling.mintegral", "Mintegral SDK", profiling,
         false, generic("Mintegral SDK"), thirdParty},
        {TrackerInfo::vungleProfiling(), "profiling.vungle", "Vungle", profiling, false,
         generic("Vungle"), thirdParty},
        {TrackerInfo::unityAdsProfiling(), "profiling.unity_ads", "UnityAds", profiling, false,
         generic("UnityAds"), thirdParty},
        {TrackerInfo::molocoProfiling(), "profiling.moloco", "Moloco", profiling, false,
         generic("Moloco"), thirdParty},
        {TrackerInfo::smaatoProfiling(), "profiling.smaato", "Smaato", profiling, false,
         generic("Smaato"), thirdParty},
        {TrackerInfo::mobileFuseProfiling(), "profiling.mobileFuse", "MobileFuse", profiling, false,
         generic("MobileFuse"), thirdParty},
        {TrackerInfo::hyBidProfiling(), "profiling.hybid", "HyBid", profiling, false,
         generic("HyBid"), thirdParty},
        {TrackerInfo::metaCoreProfiling(), "profiling.metaCore", "Meta Core SDK", profiling, false,
         generic("Meta Core SDK"), thirdParty},
        {TrackerInfo::appleAnalytics(), "analytics.apple", "Apple", analytics, true,
         Texts::Analytics::Apple::description(), thirdParty},
        {TrackerInfo::amplitudeAnalytics(), "analytics.amplitude", "Amplitude", analytics, false,
         Texts::Analytics::Amplitude::description(), thirdParty},
    };
    // The expectations after the first stream the id, because a bare mismatch of a title or a flag
    // would not tell which row failed.
    for (const Entry& entry : entries) {
        EXPECT_EQ(entry.info.id, entry.id);
        EXPECT_EQ(entry.info.title, entry.title) << entry.id;
        EXPECT_EQ(entry.info.category, entry.category) << entry.id;
        EXPECT_EQ(entry.info.policyURL.has_value(), entry.hasPolicy) << entry.id;
        EXPECT_EQ(entry.info.description, entry.description) << entry.id;
        EXPECT_EQ(entry.info.retention, entry.retention) << entry.id;
    }
    // The two Firebase entries share a policy yet must stay unequal: they are separate decisions,
    // one under profiling and one under analytics.
    EXPECT_EQ(TrackerInfo::firebaseAnalytics().policyURL,
              TrackerInfo::firebaseProfiling().policyURL);
    EXPECT_NE(TrackerInfo::firebaseAnalytics(), TrackerInfo::firebaseProfiling());
    // Each call yields its own value, so this shows that the hash follows the content and not the
    // object. Hashed containers need equal values to hash alike.
    EXPECT_EQ(TrackerInfoHash{}(TrackerInfo::adjustProfiling()),
              TrackerInfoHash{}(TrackerInfo::adjustProfiling()));
}

TEST(TrackerCatalogue, OwnSdkTitleAndInfoMessage) {
    EXPECT_EQ(TrackerInfo::torvProfiling("").title,
              " SDK (" + Localizable::PrivacySettings::Profiling::title() + ")");
    // The id stays the same whatever name is passed; only the title carries the name.
    EXPECT_EQ(TrackerInfo::torvProfiling("Velmora").id, "profiling.torv");
    const TrackerInfo info("a.x", "X", analytics, "", "1 year");
    // The retention heading comes after a blank line, and the retention itself, here "1 year",
    // sits on the line below it.
    EXPECT_EQ(info.infoMessage(), "\n\n" + Localizable::PrivacySettings::retention() + "\n1 year");
}

// Raw values decode to an optional: text must match exactly, and a number must be one of the three
// consents. Anything else gives an empty optional and no default.
TEST(ConsentValues, RawCoding) {
    using Strategy = TrackingConsentClient::StrategyWhenAddingNewTrackers;
    EXPECT_EQ(trackerCategory("analytics"), analytics);
    EXPECT_EQ(trackerCategory("profiling"), profiling);
    // "Analytics" differs from a valid value only in its capital, so matching is case-sensitive.
    for (const char* text : {"Analytics", "", "technical"}) {
        EXPECT_FALSE(trackerCategory(text)) << text;
    }
    EXPECT_EQ(strategyWhenAddingNewTrackers("neverAskAndFallbackToDeny"),
              Strategy::neverAskAndFallbackToDeny);
    EXPECT_EQ(strategyWhenAddingNewTrackers("askInsteadOfFallbackingToDeny"),
              Strategy::askInsteadOfFallbackingToDeny);
    EXPECT_FALSE(strategyWhenAddingNewTrackers("NeverAskAndFallbackToDeny"));
    EXPECT_FALSE(strategyWhenAddingNewTrackers(""));
    EXPECT_EQ(trackerConsent(0), Consent::undefined);
    EXPECT_EQ(trackerConsent(2), Consent::accepted);
    // The valid numbers are 0 undefined, 1 denied and 2 accepted; 3 and -1 are the nearest ones
    // outside on either side.
    EXPECT_FALSE(trackerConsent(3));
    EXPECT_FALSE(trackerConsent(-1));
}

// Callables held in std::function cannot be compared with each other, so equality has to leave
// them out and rest on the remaining fields.
TEST(ConsentValues, StateEqualityIgnoresBuildersAndTrackerEqualityIgnoresCallbacks) {
    const TrackerInfo info("a.x", "X", analytics, "", "");
    // One banner has a builder and the other has none, yet the two states must be equal. Only the
    // kind of state and the trackers with their flags count.
    const TrackingConsentState first{TrackingConsentState::Banner{[] { return nullptr; }},
                                     {{info, false}}};
    const TrackingConsentState second{TrackingConsentState::Banner{}, {{info, false}}};
    const TrackingConsentState nothing{TrackingConsentState::Nothing{}, {{info, false}}};
    EXPECT_EQ(first, second);
    EXPECT_NE(first, nothing);
    // Same id, title and category, but another retention: the states differ, so trackers inside a
    // state are compared by their whole info and not by id alone.
    const TrackerInfo longer("a.x", "X", analytics, "", "2 years");
    EXPECT_NE((TrackingConsentState{TrackingConsentState::Nothing{}, {{longer, false}}}), nothing);

    const Tracker a{info, {[](bool) {}}, Consent::denied};
    const Tracker b{info, {}, Consent::denied};
    const Tracker c{info, {}, Consent::accepted};
    EXPECT_EQ(a, b);
    EXPECT_NE(b, c);
    // b and c are unequal but hash alike, which shows that the hash leaves the consent out. That
    // is allowed; the reverse, equal values with different hashes, would break lookups.
    EXPECT_EQ(TrackerHash{}(b), TrackerHash{}(c));
}

// The id doubles as the title, and there are no callbacks, as the list functions are judged by id
// and consent only.
Tracker tracker(const char* id, TrackerCategory category, Consent consent) {
    return {TrackerInfo(id, id, category, "", ""), {}, consent};
}

// Keeps the list's order and its repeated ids, which a map would hide. The number is the raw
// consent, so a denied "a.1" reads "a.1=1".
std::vector<std::string> idsAndConsents(const Trackers& trackers) {
    std::vector<std::string> described;
    for (const auto& each : trackers) {
        described.push_back(each.info.id + "=" + std::to_string(static_cast<int>(each.consent)));
    }
    return described;
}

TEST(ConsentValues, ListOperations) {
    // "a.1" appears twice with different consents, so a function that stops at the first match can
    // be told from one that changes every match.
    const Trackers list{tracker("a.1", analytics, Consent::undefined),
                        tracker("p.1", profiling, Consent::undefined),
                        tracker("a.2", analytics, Consent::accepted),
                        tracker("a.1", analytics, Consent::denied)};
    struct Case {
        const char* name;
        Trackers result;
        std::vector<std::string> expected;
    };
    // setTracker() changes the list it is given, so each case works on its own copy and `list`
    // stays as the common starting point.
    Trackers replaced = list;
    // The id argument picks the slot, not the new tracker's own id: "x" takes the place of the
    // first "a.1", and the second "a.1" stays denied.
    setTracker(tracker("x", profiling, Consent::accepted), "a.1", replaced);
    Trackers appended = list;
    setTracker(tracker("n.1", profiling, Consent::denied), "n.1", appended);
    Trackers untouched = list;
    // An empty optional means no change; it does not remove the tracker with that id.
    setTracker(std::nullopt, "a.1", untouched);
    // settingConsent() returns a new list, so calls can be nested. Denying analytics turns the
    // consents 0, 0, 2, 1 into 1, 0, 1, 1: the profiling tracker in second place is left alone.
    const std::vector<Case> cases{
        {"analytics of the list", trackersOf(analytics, list), {"a.1=0", "a.2=2", "a.1=1"}},
        {"profiling of analytics only", trackersOf(profiling, trackersOf(analytics, list)), {}},
        {"analytics denied, undecided ones too",
         settingConsent(analytics, false, list),
         {"a.1=1", "p.1=0", "a.2=1", "a.1=1"}},
        {"both accepted",
         settingConsent(profiling, true, settingConsent(analytics, true, list)),
         {"a.1=2", "p.1=2", "a.2=2", "a.1=2"}},
        {"replacing the first of a shared id", replaced, {"x=2", "p.1=0", "a.2=2", "a.1=1"}},
        {"appending an unknown id", appended, {"a.1=0", "p.1=0", "a.2=2", "a.1=1", "n.1=1"}},
        {"no tracker: unchanged", untouched, {"a.1=0", "p.1=0", "a.2=2", "a.1=1"}},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(idsAndConsents(item.result), item.expected) << item.name;
    }
    // With no trackers there is nothing left to decide, so an empty list counts as decided.
    EXPECT_FALSE(hasUndefinedConsent({}));
    EXPECT_TRUE(hasUndefinedConsent(list));
    EXPECT_FALSE(hasUndefinedConsent(
        settingConsent(profiling, false, settingConsent(analytics, true, list))));
    EXPECT_TRUE(acceptanceById({}).empty());
    // One entry per id, so four trackers give three. The undecided "p.1" comes out false, just
    // like a denied one, so this map cannot tell the two apart.
    EXPECT_EQ(acceptanceById(list),
              (std::map<std::string, bool>{{"a.1", false}, {"a.2", true}, {"p.1", false}}));
}

} // namespace
} // namespace torvlegal
