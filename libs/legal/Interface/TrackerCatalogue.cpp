// The built-in catalogue of tracker descriptions: ready-made entries the app picks from.
#include "libs/legal/Interface/Localizable.hpp"
#include "libs/legal/Interface/TrackerInfo.hpp"

namespace torvlegal {
namespace {

using Category = TrackerCategory;

const sys::URL& googlePrivacyPolicy() {
    // Parsed once, on first use, and shared by the entries that link to it. The result is
    // dereferenced unchecked, so the literal must remain a URL that fromString accepts.
    static const sys::URL url = *sys::URL::fromString("https://policies.google.com/privacy");
    return url;
}

const sys::URL& applePrivacyPolicy() {
    static const sys::URL url = *sys::URL::fromString("https://www.apple.com/legal/privacy/");
    return url;
}

// An advertising network described by the generic profiling text.
TrackerInfo genericProfiling(std::string id, std::string title, const std::string& describedAs,
                             std::string retention) {
    // The name shown as the title and the name placed in the description are separate parameters,
    // because some entries need them to differ. No policy URL is passed, so entries built here
    // have none.
    return TrackerInfo(std::move(id), std::move(title), Category::profiling,
                       Localizable::Trackers::Profiling::Generic::description(describedAs),
                       std::move(retention));
}

TrackerInfo thirdPartyProfiling(std::string id, const std::string& title) {
    // One string serves as both title and described name, which is why it is taken by reference
    // and not moved. "Chartboost" thus becomes the title and also the name inside the generic
    // description.
    return genericProfiling(std::move(id), title, title, Localizable::Retention::thirdParty());
}

} // namespace

TrackerInfo TrackerInfo::torvProfiling(const std::string& name) {
    // The id is fixed whatever the name, so entries made with different names share one stored
    // decision. They still compare unequal, since the title takes part in equality: "Foo" gives a
    // title starting with "Foo SDK (".
    return TrackerInfo("profiling.torv",
                       name + " SDK (" + Localizable::PrivacySettings::Profiling::title() + ")",
                       Category::profiling, Localizable::Trackers::Profiling::Torv::description(),
                       Localizable::Calendar::nYears(3));
}

TrackerInfo TrackerInfo::adjustProfiling() {
    return TrackerInfo("profiling.adjust", "Adjust", Category::profiling,
                       Localizable::Trackers::Profiling::Adjust::description(),
                       Localizable::Calendar::nYears(3));
}

TrackerInfo TrackerInfo::appLovinProfiling() {
    // Calls the generic builder directly because the title and the described name are spelled
    // differently, which the single-string helper cannot express.
    return genericProfiling("profiling.app_lovin", "AppLovin", "Applovin",
                            Localizable::Retention::thirdParty());
}

TrackerInfo TrackerInfo::chartboostProfiling() {
    return thirdPartyProfiling("profiling.chartboost", "Chartboost");
}

TrackerInfo TrackerInfo::firebaseProfiling() {
    // Shares its title with the analytics entry below, but the id and category differ, so the user
    // decides on each separately.
    return TrackerInfo("profiling.firebase", "Firebase", Category::profiling,
                       Localizable::Trackers::Profiling::Firebase::description(),
                       Localizable::Calendar::nYears(3), googlePrivacyPolicy());
}

TrackerInfo TrackerInfo::firebaseAnalytics() {
    return TrackerInfo("analytics.firebase", "Firebase", Category::analytics,
                       Localizable::Trackers::Analytics::Firebase::description(),
                       Localizable::Calendar::nYears(3), googlePrivacyPolicy());
}

TrackerInfo TrackerInfo::flurryAnalytics() {
    // Both texts are fixed literals rather than Localizable lookups, so this entry reads the same
    // in any language.
    return TrackerInfo("analytics.flurry", "Flurry", Category::analytics,
                       "Flurry can help us to improve app’s traffic and performance.",
                       "Defined by the Third Party");
}

TrackerInfo TrackerInfo::googleAnalytics() {
    return TrackerInfo("analytics.google_analytics", "Google Analytics", Category::analytics,
                       "Google Analytics can help us to improve app’s traffic and performance.",
                       "3 years");
}

TrackerInfo TrackerInfo::googleMobileAdsProfiling() {
    return thirdPartyProfiling("profiling.google_mobile_ads", "Google Mobile Ads");
}

TrackerInfo TrackerInfo::inMobiProfiling() {
    // Uses the generic builder because its retention is its own, up to 13 months, where the
    // third-party helper would put the third party's wording.
    return genericProfiling("profiling.in_mobi", "InMobi", "InMobi",
                            Localizable::Calendar::upToNMonths(13));
}

TrackerInfo TrackerInfo::metaAudienceNetworkProfiling() {
    // A different tracker from the "profiling.metaCore" entry further down; the ids must stay
    // distinct or the two would share one decision.
    return thirdPartyProfiling("profiling.meta", "Meta Audience Network");
}

TrackerInfo TrackerInfo::fyberProfiling() {
    return thirdPartyProfiling("profiling.fyber", "Fyber");
}

TrackerInfo TrackerInfo::ironSourceProfiling() {
    // The title includes "SDK", and because it doubles as the described name, the word also
    // appears in the description.
    return thirdPartyProfiling("profiling.iron_source", "IronSource SDK");
}

TrackerInfo TrackerInfo::mintegralProfiling() {
    return thirdPartyProfiling("profiling.mintegral", "Mintegral SDK");
}

TrackerInfo TrackerInfo::vungleProfiling() {
    return thirdPartyProfiling("profiling.vungle", "Vungle");
}

TrackerInfo TrackerInfo::unityAdsProfiling() {
    return thirdPartyProfiling("profiling.unity_ads", "UnityAds");
}

TrackerInfo TrackerInfo::molocoProfiling() {
    return thirdPartyProfiling("profiling.moloco", "Moloco");
}

TrackerInfo TrackerInfo::smaatoProfiling() {
    return thirdPartyProfiling("profiling.smaato", "Smaato");
}

TrackerInfo TrackerInfo::mobileFuseProfiling() {
    // The id is written in mixed case, unlike the underscored ones above. Decisions are kept under
    // the id, so respelling it would detach the entry from any decision already stored.
    return thirdPartyProfiling("profiling.mobileFuse", "MobileFuse");
}

TrackerInfo TrackerInfo::hyBidProfiling() {
    return thirdPartyProfiling("profiling.hybid", "HyBid");
}

TrackerInfo TrackerInfo::metaCoreProfiling() {
    return thirdPartyProfiling("profiling.metaCore", "Meta Core SDK");
}

TrackerInfo TrackerInfo::appleAnalytics() {
    // Combines the third-party retention wording with a policy link; the third-party helper cannot
    // be used, as it sets the profiling category and passes no URL.
    return TrackerInfo("analytics.apple", "Apple", Category::analytics,
                       Localizable::Trackers::Analytics::Apple::description(),
                       Localizable::Retention::thirdParty(), applePrivacyPolicy());
}

TrackerInfo TrackerInfo::amplitudeAnalytics() {
    // The category argument, not the "analytics." prefix of the id, decides the settings section;
    // the constructor does not compare the two, so keep them in step by hand.
    return TrackerInfo("analytics.amplitude", "Amplitude", Category::analytics,
                       Localizable::Trackers::Analytics::Amplitude::description(),
                       Localizable::Retention::thirdParty());
}

} // namespace torvlegal
