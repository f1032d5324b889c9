/*
 * Builds the consent set-up as data: a list that pairs each tracker with a callback taking the
 * user's yes or no, plus a strategy and a style. Nothing is sent to a service while the list is
 * built; the writes happen when a callback runs. The callbacks share the raw service pointers from
 * TrackerServices, and the style takes its pictures from the main bundle, so building the
 * configuration also needs those pictures to be there.
 */
#include "Velmora/App/AppTrackers.hpp"

#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/ProductName.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

namespace {

using torvlegal::TrackerInfo;
using Tracker = torvlegal::TrackingConsentClient::TrackerToRegister;

// Turns an answer into the words written for the Firebase consent keys; the ad networks below get
// "true" and "false" instead, so the two forms must not be mixed.
std::string granted(bool consent) {
    return consent ? "granted" : "denied";
}

} // namespace

// The callbacks copy these raw pointers and do not own what they point to, so the services and the
// queue must outlive the returned configuration. None is checked for null.
torvlegal::InAppTrackingConfiguration makeInAppTrackingConfiguration(TrackerServices services) {
    auto* appServices = services.appServices;
    auto* ads = services.adNetworks;
    auto* queue = services.userInitiatedQueue;
    // Makes the callback for a network with a single yes/no setting: flag("Fyber", "gdprConsent")
    // called with true writes "true" under that pair. The callback keeps the bare character
    // pointers, so pass string literals or other text that lives as long.
    const auto flag = [ads](const char* network, const char* name) {
        return [ads, network, name](bool consent) {
            ads->set(network, name, consent ? "true" : "false");
        };
    };
    std::vector<Tracker> trackers{
        {TrackerInfo::torvProfiling(std::string(productName)),
         [vesko = services.vesko](bool consent) { vesko.setProfilingTrackingConsent(consent); }},
        {TrackerInfo::firebaseProfiling(),
         [appServices](bool consent) {
             // Analytics storage is written here as well as by the analytics tracker below, so for
             // that key the callback that runs later decides.
             appServices->setConsent({{"ad_storage", granted(consent)},
                                      {"ad_user_data", granted(consent)},
                                      {"ad_personalization", granted(consent)},
                                      {"analytics_storage", granted(consent)}});
         }},
        {TrackerInfo::firebaseAnalytics(),
         [appServices](bool consent) {
             appServices->setConsent({{"analytics_storage", granted(consent)}});
         }},
        {TrackerInfo::appLovinProfiling(),
         [ads, queue](bool consent) {
             // The write is posted to the queue, so the block copies the answer and the pointer
             // instead of referring to the callback's own variables, which may be gone by the time
             // it runs.
             queue->post([ads, consent] {
                 ads->set("AppLovin", "hasUserConsent", consent ? "true" : "false");
             });
         }},
        {TrackerInfo::metaAudienceNetworkProfiling(), flag("Meta", "advertiserTrackingEnabled")},
        {TrackerInfo::vungleProfiling(),
         [ads](bool consent) {
             // One answer feeds two settings: a refusal writes "false" to both the status and the
             // identifier flag.
             ads->set("Vungle", "gdprStatus", consent ? "true" : "false");
             ads->set("Vungle", "publishIdfv", consent ? "true" : "false");
         }},
        {TrackerInfo::googleMobileAdsProfiling(), [](bool) {}},
        {TrackerInfo::fyberProfiling(), flag("Fyber", "gdprConsent")},
        {TrackerInfo::inMobiProfiling(),
         [ads](bool consent) {
             // Works on the consent dictionary already stored for the adapter, so its other
             // entries survive the change. Without a dictionary nothing is written and the answer
             // is dropped.
             auto dictionary = ads->adapterConsent("InMobi");
             if (!dictionary) {
                 return;
             }
             (*dictionary)["gdpr_consent_available"] = consent ? "true" : "false";
             (*dictionary)["gdpr"] = consent ? "1" : "0";
             // The edited dictionary is a local value, so the change counts once it is handed back
             // here.
             ads->setAdapterConsent("InMobi", std::move(*dictionary));
         }},
        {TrackerInfo::ironSourceProfiling(), flag("IronSource", "consent")},
        {TrackerInfo::smaatoProfiling(), flag("Smaato", "lgpdConsentEnabled")},
        // A new privacy-preferences object is made and never handed to the network.
        {TrackerInfo::mobileFuseProfiling(), [](bool) {}},
        {TrackerInfo::hyBidProfiling(), flag("HyBid", "consentGranted")},
    };
    return {std::move(trackers),
            torvlegal::TrackingConsentClient::StrategyWhenAddingNewTrackers::
                askInsteadOfFallbackingToDeny,
            torvlegal::TrackingConsentClient::StandardUI{makeTrackingConsentStyle()}};
}

// The bundle's picture of that name at the screen's scale; the app cannot go on without it.
std::shared_ptr<const sys::ui::Image> consentPicture(const std::string& name) {
    auto picture = sys::ui::imageNamed(name, sys::Bundle::main(), sys::ui::Screen::main().scale());
    if (!picture) {
        // Stops the app with the picture's name in the message, so callers can dereference the
        // result without a null check.
        sys::fatal("The bundle has no picture \"" + name + "\"", "Velmora/AppTrackers");
    }
    return picture;
}

// Text is white for titles and grey for secondary lines on black backgrounds. The named colours
// are filled in before the palette, because the palette's constructor takes them as its last
// argument.
torvlegal::TrackingConsentStyle makeTrackingConsentStyle() {
    using sys::ui::Color;
    const Color grey = colorWithHex("#888888");
    torvlegal::TrackingConsentStyle::NamedColors named;
    named.cellTitle = Color::white();
    named.cellSubtitle = grey;
    named.subcellTitle = Color::white();
    named.subcellInfo = grey;
    named.cellDescription = grey;
    named.bannerViewBackground = Color::black();
    named.bannerTitle = Color::white();
    named.bannerContent = grey;
    named.bannerAcceptAllTitle = Color::white();
    named.bannerCustomizeTitle = grey;
    named.settingsViewBackground = Color::black();
    named.settingsTopBarBackground = Color::black();
    named.settingsTitle = Color::white();
    const torvlegal::TrackingConsentStyle::Palette palette(
        colorWithHex("#0084FF"), Color::white(), colorWithHex("#FCFCFC"), colorWithHex("#BDBDBD"),
        colorWithHex("#757575"), colorWithHex("#212121"), named);
    const std::shared_ptr<const sys::ui::Image> close = consentPicture("inAppTrackingClose");
    // The close picture ignores the colour it is asked for and comes back as it is in the bundle.
    // The callback holds a shared pointer, so the picture lives as long as the style can ask for
    // it.
    const torvlegal::TrackingConsentStyle::Images images(
        consentPicture("inAppTrackingBanner"), std::nullopt, std::nullopt, std::nullopt,
        torvlegal::ColoredImage{"id", [close](const Color&) { return *close; }});
    return {palette, torvlegal::TrackingConsentStyle::Fonts(), images};
}

} // namespace velmora
