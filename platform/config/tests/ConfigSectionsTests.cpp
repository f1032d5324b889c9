/*
 * Checks that single configuration sections decode from JSON, fail under the right name, and
 * encode back. The decode helper parses the text and passes the node to decodeSection together
 * with a section name; the failure helper takes the same path and turns the ConfigError into the
 * name it carries. The tests then compare members, names or the written text, and share no state.
 */
#include "platform/config/AuthConfig.hpp"
#include "platform/config/ConfigError.hpp"
#include "platform/config/ConsentConfig.hpp"
#include "platform/config/FacebookConfig.hpp"
#include "platform/config/FirebaseConfig.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>

namespace tilvane {
namespace {

template <class Section>
std::shared_ptr<Section> decode(const char* json, const char* name) {
    const sys::JSONNode node = sys::JSONDecoder::parse(json);
    return decodeSection<Section>(sys::Decoder(node), name);
}

// The configuration name the decoding fails with, or "" when it succeeds.
template <class Section>
std::string failure(const char* json, const char* name) {
    // Only ConfigError is caught, so an exception of another type leaves the helper and fails the
    // calling test.
    try {
        decode<Section>(json, name);
        return "";
    } catch (const ConfigError& error) {
        EXPECT_EQ(error.kind(), ConfigError::Kind::parsing);
        EXPECT_TRUE(std::string(error.what()).starts_with("Invalid " + std::string(name) + ": "))
            << error.what();
        return error.configName();
    }
}

TEST(ConfigSections, FailuresAreNamedAfterTheirSection) {
    // gcmSenderID is missing here. In the next case the first key differs from googleAppID only in
    // letter case, which is enough for it not to count.
    EXPECT_EQ(failure<FirebaseConfig>(R"({"googleAppID":"a"})", "FirebaseConfig"),
              "FirebaseConfig");
    EXPECT_EQ(failure<FirebaseConfig>(R"({"googleappid":"a","gcmSenderID":"b"})", "FirebaseConfig"),
              "FirebaseConfig");
    EXPECT_EQ(failure<FirebaseConfig>(R"(["x"])", "FirebaseConfig"), "FirebaseConfig");
    EXPECT_EQ(
        failure<FacebookConfig>(
            R"({"appID":"a","clientToken":"t","displayName":"d","isAutoLogAppEventsEnabled":"no"})",
            "FacebookConfig"),
        "FacebookConfig");
    EXPECT_EQ(failure<ConsentConfig>(R"({"purposes":{"p":1}})", "ConsentConfig"), "ConsentConfig");
    EXPECT_EQ(failure<ConsentConfig>(R"("consent")", "ConsentConfig"), "ConsentConfig");
    // serverUrl alone is not enough: without apiKey the section is refused.
    EXPECT_EQ(failure<AuthConfig>(R"({"serverUrl":"u"})", "AuthConfig"), "AuthConfig");
}

TEST(ConfigSections, DefaultsAndRenamedMembers) {
    const auto facebook = decode<FacebookConfig>(
        R"({"appID":"a","clientToken":"t","displayName":"d","isAutoLogAppEventsEnabled":false})",
        "FacebookConfig");
    EXPECT_FALSE(facebook->isAutoLogAppEventsEnabled);
    // The key is not in the JSON, so this is the member's default, whereas the false above was
    // read.
    EXPECT_TRUE(facebook->isAdvertiserIDCollectionEnabled);

    // The baseURL member is filled from the key serverUrl. A key spelled baseURL is passed over
    // without an error, so the member stays empty.
    EXPECT_EQ(decode<AuthConfig>(R"({"apiKey":"k","baseURL":"u"})", "AuthConfig")->baseURL,
              std::nullopt);
    EXPECT_EQ(decode<AuthConfig>(R"({"apiKey":"k","serverUrl":"u"})", "AuthConfig")->baseURL, "u");

    const auto consent =
        decode<ConsentConfig>(R"({"categories":null,"app_id":"i"})", "ConsentConfig");
    // An explicit null for the map gives an empty map, not a failure.
    EXPECT_TRUE(consent->categories.empty());
    EXPECT_EQ(consent->appId, "i");
}

TEST(ConfigSections, EncodingWritesEveryMemberAndReadsBack) {
    const FirebaseConfig shortForm("app", "sender");
    const std::string text = sys::JSONEncoder().encodeToString(shortForm);
    // Only two values were given, yet ten keys are written, so unset members are not left out of
    // the text.
    EXPECT_EQ(sys::JSONDecoder::parse(text).size(), 10u);
    const auto again = decode<FirebaseConfig>(text.c_str(), "FirebaseConfig");
    EXPECT_EQ(again->googleAppID, "app");
    EXPECT_EQ(again->apiKey, std::nullopt);

    const ConsentConfig consent(std::nullopt, "u", {{"c", "d"}});
    // The exact text fixes the key order, null for an absent string, and an empty object for the
    // purposes that were not passed.
    EXPECT_EQ(sys::JSONEncoder().encodeToString(consent),
              R"({"app_id":null,"app_url":"u","categories":{"c":"d"},"purposes":{}})");
}

} // namespace
} // namespace tilvane
