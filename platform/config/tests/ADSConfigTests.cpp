/*
 * Checks how the ads section is read from JSON, written back and asked for device-specific ids.
 * The tests build small documents with the section helper and pass them through decode, which uses
 * the same decodeSection call and section name as the platform configuration. Together they fix
 * the defaults for missing settings, the inputs that must be refused, and the stability of the
 * encoded text.
 */
#include "platform/config/ADSConfig.hpp"
#include "platform/config/ConfigError.hpp"
#include "platform/device/Device.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>

namespace tilvane {
namespace {

// A failure inside leaves as a ConfigError carrying the name given here, which the failure test
// compares.
std::shared_ptr<ADSConfig> decode(const std::string& json) {
    const sys::JSONNode node = sys::JSONDecoder::parse(json);
    return decodeSection<ADSConfig>(sys::Decoder(node), "ADSConfig");
}

// The arguments are raw JSON pasted in without quoting, so "null" or a broken object can stand in
// for a part. section("{}") gives {"settings":{},"mediation":{},"networks":{}}.
std::string section(const std::string& settings, const std::string& mediation = "{}",
                    const std::string& networks = "{}") {
    return R"({"settings":)" + settings + R"(,"mediation":)" + mediation + R"(,"networks":)" +
           networks + "}";
}

TEST(ADSConfig, EmptyPartsTakeTheirDefaults) {
    const auto ads = decode(section("{}"));
    // The reference points into ads, which must stay alive for the checks below.
    const ADSConfig::Settings& s = *ads->settings;
    EXPECT_TRUE(s.shouldShowConsentDialog);
    EXPECT_EQ(s.bannerRefreshInterval, std::nullopt);
    EXPECT_EQ(s.bannerPrecacheInterval, std::nullopt);
    EXPECT_FALSE(s.shouldUseSmallBannersForIPad);
    EXPECT_EQ(s.bannerMediationPriority, std::vector<std::string>{"applovin"});
    EXPECT_EQ(s.interstitialMediationPriority, std::vector<std::string>{"applovin"});
    EXPECT_EQ(s.rewardedVideoMediationPriority, std::vector<std::string>{"applovin"});
    EXPECT_TRUE(s.shouldUpdateIntertstitials);
    EXPECT_TRUE(s.shouldUpdateRewardedVideos);
    EXPECT_FALSE(s.isTestMode);
    EXPECT_TRUE(s.isSoundMuted);
    EXPECT_EQ(s.reportableEvents, (std::vector<std::string>{"impression", "click", "ilrd"}));
    EXPECT_FALSE(ads->mediation->appLovin);
    EXPECT_FALSE(ads->networks->amazon);
    // The number view turns the absent interval into 0, while the optional above still tells
    // absent from zero.
    EXPECT_EQ(s.bannerRefreshIntervalNumber(), 0);
}

// Separates three cases for a list: a missing or null one takes the default, an empty one stays
// empty, and a filled one is kept as given.
TEST(ADSConfig, PresentValuesReplaceDefaults) {
    const auto ads = decode(section(
        R"({"reportable_events":[],"banner_refresh_interval":30,"rewarded_video_mediation_priority":null,
            "banner_mediation_priority":["admob","AppLovin","none"],"test_mode":true})",
        R"({"admob":{"ad_units":{"banners":[]}}})",
        R"({"amazon":{"app_key":"k"},"pubmatic":{"store_url":"s"}})"));
    EXPECT_TRUE(ads->settings->reportableEvents.empty());
    EXPECT_EQ(ads->settings->bannerRefreshInterval, 30.0);
    EXPECT_EQ(ads->settings->rewardedVideoMediationPriority, std::vector<std::string>{"applovin"});
    // The names stay plain text at this stage: neither the capitals in "AppLovin" nor the entry
    // "none" is changed or refused.
    EXPECT_EQ(ads->settings->bannerMediationPriority,
              (std::vector<std::string>{"admob", "AppLovin", "none"}));
    ASSERT_TRUE(ads->mediation->adMob);
    // An empty banner list is present, not absent, so the optional must hold a value before its
    // emptiness is checked.
    ASSERT_TRUE(ads->mediation->adMob->adUnits->banners);
    EXPECT_TRUE(ads->mediation->adMob->adUnits->banners->empty());
    EXPECT_FALSE(ads->mediation->adMob->headerBidding);
    // Only the app key was given, so the true here is a default.
    EXPECT_TRUE(ads->networks->amazon->useGeolocation);
    EXPECT_EQ(ads->networks->pubMatic->storeUrl, "s");
}

TEST(ADSConfig, AnyFailureInsideIsOneParsingErrorNamedADSConfig) {
    // In order: networks missing, networks null, text for a number, a number for a bool, ad units
    // missing, one device's id missing, the app key missing, and a root that is no object.
    const std::vector<std::string> bad{
        R"({"settings":{},"mediation":{}})",
        section("{}", "{}", "null"),
        section(R"({"banner_refresh_interval":"30"})"),
        section(R"({"test_mode":1})"),
        section("{}", R"({"applovin":{}})"),
        section("{}", R"({"applovin":{"ad_units":{"mrec":{"iphone":"a"}}}})"),
        section("{}", "{}", R"({"amazon":{}})"),
        "[]",
    };
    for (const std::string& json : bad) {
        try {
            decode(json);
            // Reached only when decoding did not throw. It records the failure and lets the loop
            // go on, so one run shows all the inputs that were wrongly accepted.
            ADD_FAILURE() << json;
        } catch (const ConfigError& error) {
            EXPECT_EQ(error.configName(), "ADSConfig") << json;
        }
    }
    try {
        // The loop above already requires this input to throw; here the message must also name the
        // missing member, so that the faulty place can be found.
        decode(section("{}", R"({"applovin":{"ad_units":{"mrec":{"iphone":"a"}}}})"));
    } catch (const ConfigError& error) {
        EXPECT_NE(std::string(error.what()).find("ipad"), std::string::npos) << error.what();
    }
}

TEST(ADSConfig, EncodingReadsBackWithNullsForAbsentParts) {
    const auto ads =
        decode(section("{}", R"({"applovin":{"ad_units":{"interstitial":{"iphone":"i","ipad":"p"}},
                  "header_bidding":{"amazon":{"banner_slot":{"iphone":"bi","ipad":"bp"}}}}})"));
    const std::string text = sys::JSONEncoder().encodeToString(*ads);
    const sys::JSONNode written = sys::JSONDecoder::parse(text);
    EXPECT_TRUE(written["settings"]["banner_refresh_interval"].is_null());
    EXPECT_TRUE(written["mediation"]["admob"].is_null());
    EXPECT_TRUE(written["mediation"]["applovin"]["ad_units"]["banners"].is_null());
    const auto again = decode(text);
    // Comparing the second encoding with the first covers the whole tree without needing an
    // equality operator on the config types.
    EXPECT_EQ(sys::JSONEncoder().encodeToString(*again), text);
    EXPECT_EQ(again->mediation->appLovin->headerBidding->amazon->bannerSlot->iPad, "bp");
}

TEST(ADSConfig, CurrentIdFollowsTheDevice) {
    sys::TestMainLoop loop;
    sys::security::KeychainStore keychain;
    DeviceInfoStore store(sys::UserDefaults::inMemory(), keychain, "t");
    sys::privacy::TrackingAuthorization tracking;
    sys::privacy::DeviceIdentifiers identifiers(tracking);
    // Builds a device that differs only in its model identifier, on top of the services declared
    // above, which must outlive it.
    const auto device = [&](const char* model) {
        DeviceProfile profile;
        profile.modelIdentifier = model;
        return std::make_unique<Device>(
            profile, Device::Services{store, identifiers, tracking, loop, std::nullopt, {}});
    };
    const auto ads = decode(section(
        "{}", R"({"admob":{"ad_units":{"native":{"iphone":"phone-id","ipad":"pad-id"}}}})"));
    const auto& id = *ads->mediation->adMob->adUnits->native;
    // The temporary device lives until the end of the full expression, long enough for currentId
    // to use it.
    EXPECT_EQ(id.currentId(*device("iPad7,1")), "pad-id");
    EXPECT_EQ(id.currentId(*device("iPhone13,3")), "phone-id");
}

} // namespace
} // namespace tilvane
