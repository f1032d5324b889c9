/*
 * Checks how a whole platforms text becomes a PlatformsConfig and how the per-environment lookups
 * choose between its parts. The file helper assembles the text from a main set of sections, a
 * development set and an app part, and each test varies one of them. Some damage only leaves a
 * part absent, a bad development section is reported and skipped, and a bad main section throws.
 * The last test encodes a model and decodes it again to show what is kept.
 */
#include "platform/config/PlatformsConfig.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>

namespace tilvane {
namespace {

using Env = PlatformsEnvironment;

constexpr const char* firebase = R"({"googleAppID":"main-app","gcmSenderID":"s"})";
// Three empty objects are enough for a valid ads section, which the tests place under the key
// ads_v2.
constexpr const char* ads = R"({"settings":{},"mediation":{},"networks":{}})";

// The arguments are pasted in as raw JSON, so each must be a complete value. With the defaults, a
// main part X gives {"platforms":{"appstore":{"configs":X},"dev":{"configs":{}}},"app":{}}.
std::string file(const std::string& mainConfigs, const std::string& devConfigs = "{}",
                 const std::string& app = "{}") {
    return R"({"platforms":{"appstore":{"configs":)" + mainConfigs + R"(},"dev":{"configs":)" +
           devConfigs + R"(}},"app":)" + app + "}";
}

TEST(PlatformsConfig, EmptyObjectGivesAnEmptyModelWithADevelopmentPart) {
    const auto config = PlatformsConfig::decode("{}");
    EXPECT_FALSE(config->facebookConfig || config->firebaseConfig || config->adsConfig ||
                 config->authConfig || config->consentConfig);
    EXPECT_EQ(config->appConfig, std::nullopt);
    // The development part exists even when the text has none, so its members can be read without
    // a check for null first.
    ASSERT_TRUE(config->devConfig);
    EXPECT_FALSE(config->devConfig->firebaseConfig);
    EXPECT_EQ(config->key, std::nullopt);
}

TEST(PlatformsConfig, LevelsOfTheWrongKindLeavePartsAbsent) {
    // Each text goes wrong at a different depth: an array for platforms, a string for appstore,
    // null for a section, and an array for keys. All four decode without an exception.
    for (const char* json : {R"({"platforms":[]})", R"({"platforms":{"appstore":"x"}})",
                             R"({"platforms":{"appstore":{"configs":{"facebook":null}}}})",
                             R"({"app":{"appstore":{"configs":{"keys":[1]}}}})"}) {
        const auto config = PlatformsConfig::decode(json);
        EXPECT_FALSE(config->facebookConfig) << json;
        EXPECT_EQ(config->appConfig, std::nullopt) << json;
    }
    // The top level is stricter: it must be well-formed JSON and an object.
    EXPECT_THROW(PlatformsConfig::decode("[]"), sys::DecodingError);
    EXPECT_THROW(PlatformsConfig::decode("{"), sys::DecodingError);
}

TEST(PlatformsConfig, ABadMainSectionFailsTheWholeFileByName) {
    try {
        // Unlike the null section above, a string in place of a section is an error, and in the
        // main part it ends the decoding.
        PlatformsConfig::decode(file(R"({"firebase":"text"})"));
        FAIL();
    } catch (const ConfigError& error) {
        EXPECT_EQ(error.configName(), "FirebaseConfig");
        EXPECT_TRUE(std::string(error.what()).starts_with("Invalid FirebaseConfig: "));
    }
}

TEST(PlatformsConfig, ABadDevelopmentSectionIsReportedAndLeftOut) {
    ::testing::internal::CaptureStderr();
    // The development firebase section has a number for googleAppID and is dropped, while the ads
    // section next to it is kept.
    const auto config = PlatformsConfig::decode(
        file(std::string(R"({"firebase":)") + firebase + "}",
             std::string(R"({"firebase":{"googleAppID":1},"ads_v2":)") + ads + "}"));
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("Invalid FirebaseConfig"), std::string::npos);
    ASSERT_EQ(config->devConfigErrors.size(), 1u);
    EXPECT_FALSE(config->devConfig->firebaseConfig);
    EXPECT_TRUE(config->devConfig->adsConfig);
    // Per part: the development ads section, the main analytics section.
    EXPECT_EQ(config->adsConfigFor(Env::dev), config->devConfig->adsConfig);
    // The fallback goes one way: development may use a main section, but the main environment does
    // not pick up one that only development has.
    EXPECT_EQ(config->adsConfigFor(Env::appstore), nullptr);
    EXPECT_EQ(config->firebaseConfigFor(Env::dev)->googleAppID, "main-app");
}

TEST(PlatformsConfig, AppPartFallsBackPerEnvironment) {
    // Only appstore has keys here, so the dev lookup must return that value, 1. In the second text
    // dev has its own keys and gets 2.
    const auto config =
        PlatformsConfig::decode(file("{}", "{}", R"({"appstore":{"configs":{"keys":{"a":1}}}})"));
    ASSERT_TRUE(config->appConfigFor(Env::dev));
    EXPECT_EQ(*config->appConfigFor(Env::dev)->at("a").get<std::int64_t>(), 1);

    const auto both = PlatformsConfig::decode(
        file("{}", "{}",
             R"({"appstore":{"configs":{"keys":{"a":1}}},"dev":{"configs":{"keys":{"a":2}}}})"));
    EXPECT_EQ(*both->appConfigFor(Env::dev)->at("a").get<std::int64_t>(), 2);
    EXPECT_EQ(*both->appConfigFor(Env::appstore)->at("a").get<std::int64_t>(), 1);
}

TEST(PlatformsConfigDeathTest, AnUnknownEnvironmentStops) {
    const auto config = PlatformsConfig::decode("{}");
    // The cast makes a value that the lookup does not know. It ends the process instead of
    // choosing a part, so the check needs a death test, which runs the statement in a child
    // process.
    EXPECT_DEATH(config->adsConfigFor(static_cast<Env>(2)), "Unexpected PlatformsEnvironment");
}

TEST(PlatformsConfig, EncodingReadsBackWithoutTheDevelopmentAppPart) {
    const auto config = PlatformsConfig::decode(file(
        std::string(R"({"firebase":)") + firebase + "}", std::string(R"({"ads_v2":)") + ads + "}",
        R"({"appstore":{"configs":{"keys":{"n":2.5}}},"dev":{"configs":{"keys":{"d":1}}}})"));
    const std::string text = sys::JSONEncoder().encodeToString(*config);
    const auto again = PlatformsConfig::decode(text);
    EXPECT_EQ(again->firebaseConfig->googleAppID, "main-app");
    EXPECT_TRUE(again->devConfig->adsConfig);
    // The main app part survives the round trip, but the development app part with "d" is not
    // written, so it is absent after reading.
    EXPECT_EQ(again->appConfig, config->appConfig);
    EXPECT_EQ(again->devConfig->appConfig, std::nullopt);

    const auto empty = PlatformsConfig::decode("{}");
    const sys::JSONNode written =
        sys::JSONDecoder::parse(sys::JSONEncoder().encodeToString(*empty));
    // An absent app part is written as an empty configs object and an absent section as null. Both
    // forms decode to absent again.
    EXPECT_EQ(written["app"]["appstore"]["configs"], sys::JSONNode::object());
    EXPECT_TRUE(written["platforms"]["dev"]["configs"]["firebase"].is_null());
}

} // namespace
} // namespace tilvane
