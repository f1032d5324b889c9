/*
 * Reads the ads configuration from a decoder into a tree of models and writes it back under the
 * same keys. Decoding runs top down: each constructor pulls its members by key, and a nested model
 * is built by its own decoding constructor through the helpers below. Required members stop the
 * whole decode when they fail, while optional ones become null pointers or defaults. Nested models
 * sit behind shared pointers, so copying a parent copies the pointers and both copies see later
 * changes to a child.
 */
#include "platform/config/ADSConfig.hpp"

#include "platform/device/Device.hpp"

namespace tilvane {
namespace {

// A model held by reference; absent when the member is missing or null.
template <class Model>
std::shared_ptr<Model> optionalModel(const sys::Decoder& decoder, std::string_view key) {
    // Only a missing or null member gives a null pointer. A member that is present but malformed
    // still fails, because nothing is caught here.
    if (auto model = decoder.decodeIfPresent<Model>(key)) {
        return std::make_shared<Model>(std::move(*model));
    }
    return nullptr;
}

template <class Model>
std::shared_ptr<Model> requiredModel(const sys::Decoder& decoder, std::string_view key) {
    // The result is never null: decode returns a model by value, so a failure can only leave as an
    // exception before the pointer is made.
    return std::make_shared<Model>(decoder.decode<Model>(key));
}

// Writes the model, or null when it is absent.
template <class Model>
void encodeModel(sys::Encoder& encoder, std::string_view key, const std::shared_ptr<Model>& model) {
    if (model) {
        encoder.encode(key, *model);
    } else {
        // The element type int is arbitrary, since an empty optional carries no value. The key is
        // still written, and optionalModel reads the null back as absent.
        encoder.encode(key, std::optional<int>{});
    }
}

using Texts = std::vector<std::string>;
using AdUnitId = ADSConfig::AdUnitId;

} // namespace

ADSConfig::ADSConfig(std::shared_ptr<Settings> settings, std::shared_ptr<Mediation> mediation,
                     std::shared_ptr<Networks> networks)
    : settings(std::move(settings))
    , mediation(std::move(mediation))
    , networks(std::move(networks)) {}

// All three sections are required, even though the members inside them may be optional.
ADSConfig::ADSConfig(const sys::Decoder& decoder)
    : settings(requiredModel<Settings>(decoder, "settings"))
    , mediation(requiredModel<Mediation>(decoder, "mediation"))
    , networks(requiredModel<Networks>(decoder, "networks")) {}

void ADSConfig::encode(sys::Encoder& encoder) const {
    encodeModel(encoder, "settings", settings);
    encodeModel(encoder, "mediation", mediation);
    encodeModel(encoder, "networks", networks);
}

ADSConfig::AdUnitId::AdUnitId(const sys::Decoder& decoder)
    : iPhone(decoder.decode<std::string>("iphone"))
    , iPad(decoder.decode<std::string>("ipad")) {}

void ADSConfig::AdUnitId::encode(sys::Encoder& encoder) const {
    encoder.encode("iphone", iPhone);
    encoder.encode("ipad", iPad);
}

const std::string& ADSConfig::AdUnitId::currentId() const {
    return currentId(Device::shared());
}

// The returned reference points into this object, so it must not outlive it. With iPhone "a" and
// iPad "b", an iPad device gets "b" and any other device gets "a".
const std::string& ADSConfig::AdUnitId::currentId(const Device& device) const {
    return device.isIPad() ? iPad : iPhone;
}

// Several neighbouring parameters share a type: the two intervals, the three priority lists and
// the runs of flags. Swapping two of them still compiles, so check the order at each call. The
// refresh interval comes before the precache interval.
ADSConfig::Settings::Settings(bool shouldShowConsentDialog,
                              std::optional<double> bannerRefreshInterval,
                              std::optional<double> bannerPrecacheInterval,
                              bool shouldUseSmallBannersForIPad, Texts bannerMediationPriority,
                              Texts interstitialMediationPriority,
                              Texts rewardedVideoMediationPriority, bool shouldUpdateIntertstitials,
                              bool shouldUpdateRewardedVideos, bool isTestMode, bool isSoundMuted,
                              Texts reportableEvents)
    : shouldShowConsentDialog(shouldShowConsentDialog)
    , bannerRefreshInterval(bannerRefreshInterval)
    , shouldUseSmallBannersForIPad(shouldUseSmallBannersForIPad)
    , bannerPrecacheInterval(bannerPrecacheInterval)
    , bannerMediationPriority(std::move(bannerMediationPriority))
    , interstitialMediationPriority(std::move(interstitialMediationPriority))
    , rewardedVideoMediationPriority(std::move(rewardedVideoMediationPriority))
    , shouldUpdateIntertstitials(shouldUpdateIntertstitials)
    , shouldUpdateRewardedVideos(shouldUpdateRewardedVideos)
    , isTestMode(isTestMode)
    , isSoundMuted(isSoundMuted)
    , reportableEvents(std::move(reportableEvents)) {}

// Members are assigned in the body rather than in an initializer list, so each list first receives
// its default from the header and keeps it unless the input supplies one.
ADSConfig::Settings::Settings(const sys::Decoder& d) {
    // No member below is required, so this call is what demands a keyed container at all; an empty
    // one is accepted and yields the defaults.
    d.requireKeyedContainer();
    // The fallbacks of the flags repeat the initializers in the header. Change both together, or
    // decoded settings will differ from the declared defaults.
    shouldShowConsentDialog = d.decodeIfPresent<bool>("should_show_consent_dialog").value_or(true);
    // The intervals have no fallback: absence is kept as an empty optional, which the Number
    // getters read as 0.
    bannerRefreshInterval = d.decodeIfPresent<double>("banner_refresh_interval");
    bannerPrecacheInterval = d.decodeIfPresent<double>("banner_precache_interval");
    shouldUseSmallBannersForIPad =
        d.decodeIfPresent<bool>("should_use_small_banners_for_ipad").value_or(false);
    // A missing list leaves {"applovin"} in place, whereas a present but empty list replaces it
    // with no mediators.
    if (auto list = d.decodeIfPresent<Texts>("banner_mediation_priority")) {
        bannerMediationPriority = std::move(*list);
    }
    if (auto list = d.decodeIfPresent<Texts>("interstitial_mediation_priority")) {
        interstitialMediationPriority = std::move(*list);
    }
    if (auto list = d.decodeIfPresent<Texts>("rewarded_video_mediation_priority")) {
        rewardedVideoMediationPriority = std::move(*list);
    }
    // The key is spelled differently from the field. encode uses this same key, so a rename of the
    // field must leave the text alone in both places.
    shouldUpdateIntertstitials =
        d.decodeIfPresent<bool>("should_update_interstitials").value_or(true);
    shouldUpdateRewardedVideos =
        d.decodeIfPresent<bool>("should_update_rewarded_videos").value_or(true);
    isTestMode = d.decodeIfPresent<bool>("test_mode").value_or(false);
    isSoundMuted = d.decodeIfPresent<bool>("sound_muted").value_or(true);
    if (auto list = d.decodeIfPresent<Texts>("reportable_events")) {
        reportableEvents = std::move(*list);
    }
}

void ADSConfig::Settings::encode(sys::Encoder& e) const {
    e.encode("should_show_consent_dialog", shouldShowConsentDialog);
    e.encode("banner_refresh_interval", bannerRefreshInterval);
    e.encode("banner_precache_interval", bannerPrecacheInterval);
    e.encode("should_use_small_banners_for_ipad", shouldUseSmallBannersForIPad);
    e.encode("banner_mediation_priority", bannerMediationPriority);
    e.encode("interstitial_mediation_priority", interstitialMediationPriority);
    e.encode("rewarded_video_mediation_priority", rewardedVideoMediationPriority);
    e.encode("should_update_interstitials", shouldUpdateIntertstitials);
    e.encode("should_update_rewarded_videos", shouldUpdateRewardedVideos);
    e.encode("test_mode", isTestMode);
    e.encode("sound_muted", isSoundMuted);
    e.encode("reportable_events", reportableEvents);
}

ADSConfig::Mediation::Mediation(std::shared_ptr<AppLovinConfig> appLovin,
                                std::shared_ptr<AdMobConfig> adMob)
    : appLovin(std::move(appLovin))
    , adMob(std::move(adMob)) {}

// Either mediator may be absent, so code that uses these pointers has to test them first. Input
// with only "applovin" leaves adMob null.
ADSConfig::Mediation::Mediation(const sys::Decoder& decoder)
    : appLovin(optionalModel<AppLovinConfig>(decoder, "applovin"))
    , adMob(optionalModel<AdMobConfig>(decoder, "admob")) {}

void ADSConfig::Mediation::encode(sys::Encoder& encoder) const {
    encodeModel(encoder, "applovin", appLovin);
    encodeModel(encoder, "admob", adMob);
}

ADSConfig::Mediation::MediatorConfig::MediatorConfig(std::shared_ptr<AdUnitsConfig> adUnits,
                                                     std::shared_ptr<HeaderBidding> headerBidding)
    : adUnits(std::move(adUnits))
    , headerBidding(std::move(headerBidding)) {}

// AppLovinConfig and AdMobConfig inherit this constructor. Once a mediator is present its
// "ad_units" member is required: {"admob": {}} fails the whole configuration, while leaving
// "admob" out is accepted.
ADSConfig::Mediation::MediatorConfig::MediatorConfig(const sys::Decoder& decoder)
    : adUnits(requiredModel<AdUnitsConfig>(decoder, "ad_units"))
    , headerBidding(optionalModel<HeaderBidding>(decoder, "header_bidding")) {}

void ADSConfig::Mediation::MediatorConfig::encode(sys::Encoder& encoder) const {
    encodeModel(encoder, "ad_units", adUnits);
    encodeModel(encoder, "header_bidding", headerBidding);
}

ADSConfig::Mediation::AdUnitsConfig::AdUnitsConfig(const sys::Decoder& decoder)
    : mrec(optionalModel<AdUnitId>(decoder, "mrec"))
    , interstitial(optionalModel<AdUnitId>(decoder, "interstitial"))
    , instantInterstitial(optionalModel<AdUnitId>(decoder, "instant_interstitial"))
    , appOpen(optionalModel<AdUnitId>(decoder, "app_open"))
    , rewarded(optionalModel<AdUnitId>(decoder, "rewarded"))
    , native(optionalModel<AdUnitId>(decoder, "native")) {
    if (auto list = decoder.decodeIfPresent<std::vector<AdUnitId>>("banners")) {
        // Made present before the loop so that an empty list stays distinct from a missing one: []
        // gives a present list of size 0, no member gives an empty optional.
        banners.emplace();
        for (AdUnitId& id : *list) {
            banners->push_back(std::make_shared<AdUnitId>(std::move(id)));
        }
    }
}

void ADSConfig::Mediation::AdUnitsConfig::encode(sys::Encoder& encoder) const {
    if (banners) {
        std::vector<AdUnitId> list;
        for (const auto& id : *banners) {
            // The ids are copied out of their pointers because the list is encoded by value. Each
            // entry must be non-null; the decoder creates no null ones.
            list.push_back(*id);
        }
        encoder.encode("banners", list);
    } else {
        encoder.encode("banners", std::optional<int>{});
    }
    encodeModel(encoder, "mrec", mrec);
    encodeModel(encoder, "interstitial", interstitial);
    encodeModel(encoder, "instant_interstitial", instantInterstitial);
    encodeModel(encoder, "app_open", appOpen);
    encodeModel(encoder, "rewarded", rewarded);
    encodeModel(encoder, "native", native);
}

// Each slot is optional on its own. Unlike the ad units, a bidder has one banner slot instead of a
// list, and no slot for mrec or native.
ADSConfig::Mediation::HeaderBidding::Config::Config(const sys::Decoder& decoder)
    : bannerSlot(optionalModel<AdUnitId>(decoder, "banner_slot"))
    , interstitialSlot(optionalModel<AdUnitId>(decoder, "interstitial_slot"))
    , instantInterstitialSlot(optionalModel<AdUnitId>(decoder, "instant_interstitial_slot"))
    , appOpenSlot(optionalModel<AdUnitId>(decoder, "app_open_slot"))
    , rewardedSlot(optionalModel<AdUnitId>(decoder, "rewarded_slot")) {}

void ADSConfig::Mediation::HeaderBidding::Config::encode(sys::Encoder& encoder) const {
    encodeModel(encoder, "banner_slot", bannerSlot);
    encodeModel(encoder, "interstitial_slot", interstitialSlot);
    encodeModel(encoder, "instant_interstitial_slot", instantInterstitialSlot);
    encodeModel(encoder, "app_open_slot", appOpenSlot);
    encodeModel(encoder, "rewarded_slot", rewardedSlot);
}

ADSConfig::Mediation::HeaderBidding::HeaderBidding(const sys::Decoder& decoder)
    : amazon(optionalModel<Config>(decoder, "amazon"))
    , smaato(optionalModel<Config>(decoder, "smaato")) {}

void ADSConfig::Mediation::HeaderBidding::encode(sys::Encoder& encoder) const {
    encodeModel(encoder, "amazon", amazon);
    encodeModel(encoder, "smaato", smaato);
}

// The key is required once the "amazon" member exists, so a section without "app_key" fails
// instead of being treated as absent. The fallback for geolocation repeats the header's default.
ADSConfig::Networks::Amazon::Amazon(const sys::Decoder& decoder)
    : appKey(decoder.decode<std::string>("app_key"))
    , useGeolocation(decoder.decodeIfPresent<bool>("use_geolocation").value_or(true)) {}

void ADSConfig::Networks::Amazon::encode(sys::Encoder& encoder) const {
    encoder.encode("app_key", appKey);
    encoder.encode("use_geolocation", useGeolocation);
}

ADSConfig::Networks::PubMatic::PubMatic(const sys::Decoder& decoder)
    : storeUrl(decoder.decode<std::string>("store_url")) {}

void ADSConfig::Networks::PubMatic::encode(sys::Encoder& encoder) const {
    encoder.encode("store_url", storeUrl);
}

// This "amazon" member holds the network's parameters; the member of the same name under
// "header_bidding" holds slot ids and is a different type.
ADSConfig::Networks::Networks(const sys::Decoder& decoder)
    : amazon(optionalModel<Amazon>(decoder, "amazon"))
    , pubMatic(optionalModel<PubMatic>(decoder, "pubmatic")) {}

void ADSConfig::Networks::encode(sys::Encoder& encoder) const {
    encodeModel(encoder, "amazon", amazon);
    encodeModel(encoder, "pubmatic", pubMatic);
}

} // namespace tilvane
