#include "Velmora/App/AppTrackers.hpp"

#include "Velmora/Shared/ProductName.hpp"
#include "libs/legal/Interface/Localizable.hpp"

namespace velmora {

namespace {

using torvlegal::TrackerCategory;
using torvlegal::TrackerInfo;
using Tracker = torvlegal::TrackingConsentClient::TrackerToRegister;
namespace Texts = torvlegal::Localizable;

std::string retention() {
    return Texts::Calendar::upToNMonths(13);
}

TrackerInfo profiling(std::string id, std::string title) {
    std::string description = Texts::Trackers::Profiling::Generic::description(title);
    return {std::move(id), std::move(title), TrackerCategory::profiling, std::move(description),
            retention()};
}

std::string granted(bool consent) {
    return consent ? "granted" : "denied";
}

} // namespace

torvlegal::InAppTrackingConfiguration makeInAppTrackingConfiguration(TrackerServices services) {
    auto* appServices = services.appServices;
    auto* ads = services.adNetworks;
    auto* queue = services.userInitiatedQueue;
    const auto flag = [ads](const char* network, const char* name) {
        return [ads, network, name](bool consent) {
            ads->set(network, name, consent ? "true" : "false");
        };
    };
    std::vector<Tracker> trackers{
        {TrackerInfo("profiling.torv", std::string(productName), TrackerCategory::profiling,
                     Texts::Trackers::Profiling::Torv::description(), retention()),
         [vesko = services.vesko](bool consent) { vesko.setProfilingTrackingConsent(consent); }},
        {TrackerInfo("profiling.firebase", "Firebase", TrackerCategory::profiling,
                     Texts::Trackers::Profiling::Firebase::description(), retention()),
         [appServices](bool consent) {
             appServices->setConsent({{"ad_storage", granted(consent)},
                                      {"ad_user_data", granted(consent)},
                                      {"ad_personalization", granted(consent)},
                                      {"analytics_storage", granted(consent)}});
         }},
        {TrackerInfo("analytics.firebase", "Firebase Analytics", TrackerCategory::analytics,
                     Texts::Trackers::Analytics::Firebase::description(), retention()),
         [appServices](bool consent) {
             appServices->setConsent({{"analytics_storage", granted(consent)}});
         }},
        {profiling("profiling.app_lovin", "AppLovin"),
         [ads, queue](bool consent) {
             queue->post([ads, consent] {
                 ads->set("AppLovin", "hasUserConsent", consent ? "true" : "false");
             });
         }},
        {profiling("profiling.meta", "Meta Audience Network"),
         flag("Meta", "advertiserTrackingEnabled")},
        {profiling("profiling.vungle", "Vungle"),
         [ads](bool consent) {
             ads->set("Vungle", "gdprStatus", consent ? "true" : "false");
             ads->set("Vungle", "publishIdfv", consent ? "true" : "false");
         }},
        {profiling("profiling.google_mobile_ads", "Google Mobile Ads"), [](bool) {}},
        {profiling("profiling.fyber", "Fyber"), flag("Fyber", "gdprConsent")},
        {profiling("profiling.in_mobi", "InMobi"),
         [ads](bool consent) {
             auto dictionary = ads->adapterConsent("InMobi");
             if (!dictionary) {
                 return;
             }
             (*dictionary)["gdpr_consent_available"] = consent ? "true" : "false";
             (*dictionary)["gdpr"] = consent ? "1" : "0";
             ads->setAdapterConsent("InMobi", std::move(*dictionary));
         }},
        {profiling("profiling.iron_source", "IronSource"), flag("IronSource", "consent")},
        {profiling("profiling.smaato", "Smaato"), flag("Smaato", "lgpdConsentEnabled")},
        // A new privacy-preferences object is made and never handed to the network.
        {profiling("profiling.mobileFuse", "MobileFuse"), [](bool) {}},
        {profiling("profiling.hybid", "HyBid"), flag("HyBid", "consentGranted")},
    };
    return {std::move(trackers),
            torvlegal::TrackingConsentClient::StrategyWhenAddingNewTrackers::
                askInsteadOfFallbackingToDeny,
            // The library's look until the app's palette is passed in.
            torvlegal::TrackingConsentClient::StandardUI{
                torvlegal::TrackingConsentStyle::libraryDefault()}};
}

} // namespace velmora
