/*
 * Checks how the configuration readers treat shipped, missing and mistyped values. Most tests pass
 * a small JSON text through config() and hand the object to one reader, which keeps the cases
 * independent of the shipped settings. The others read the built-in text or the platform
 * configuration file, so a change to those defaults has to be matched here. The record classes are
 * tested for throwing, while the plain readers are tested for their fallbacks.
 */
#include "Velmora/Configuration/AppConfigManager.hpp"
#include "Velmora/Configuration/AppConfigStore.hpp"
#include "Velmora/Configuration/MarlowModel.hpp"
#include "Velmora/Configuration/PlatformAppConfiguration.hpp"
#include "Velmora/Configuration/PlatformsAppConfig.hpp"
#include "Velmora/ServiceKeys.hpp"
#include "system/foundation/Locale.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Content = MarlowModel::RelatedContent;

// Text that is not a JSON object becomes an empty object instead of an error, so "not json" and
// "[1]" below exercise the same fallbacks as a configuration without keys.
sys::JSONNode config(std::string_view text) {
    return MarlowModel::parseJSON(text);
}

TEST(ConfigurationTests, BuiltInConfigurationAsShipped) {
    EXPECT_EQ(MarlowModel::availableRelatedContent(),
              (std::vector<Content>{Content::youtube, Content::wikipedia, Content::articles}));
    EXPECT_EQ(MarlowModel::wikiArticlesMaxCount(), 5);
    // The fallback for this count is also 4, so only the row with 2.0 in the next test shows that
    // the key is really read.
    EXPECT_EQ(MarlowModel::articlesSolutionsMaxCount(), 4);
    EXPECT_EQ(AppConfigStore::mathPixTimeout(), 25);
}

// The fallbacks are an empty list, 3, 4 and 0. A count must be a whole number: 2.0 is taken as 2,
// but 5.5 gives the fallback 3, as does the string "5". In the content list an unknown name such
// as "tiktok" is dropped while order and duplicates stay, yet one element that is not a string
// empties the whole list.
TEST(ConfigurationTests, ReadersFallBackOnMissingOrMistypedValues) {
    struct Case {
        std::string text;
        std::vector<Content> related;
        std::int64_t wikiCount;
        std::int64_t articlesCount;
        double timeout;
    };
    const std::vector<Case> cases{
        {"not json", {}, 3, 4, 0},
        {"[1]", {}, 3, 4, 0},
        {R"({"WIKI_ARTICLES_MAXCOUNT": "5", "ARTICLES_SOLUTIONS_MAXCOUNT": 2.0, "MATH_PIX_TIMEOUT": 7.5})",
         {},
         3,
         2,
         7.5},
        {R"({"WIKI_ARTICLES_MAXCOUNT": 5.5, "MATH_PIX_TIMEOUT": "25"})", {}, 3, 4, 0},
        {R"({"AvailableRelatedContent": ["articles", "tiktok", "youtube", "articles"]})",
         {Content::articles, Content::youtube, Content::articles},
         3,
         4,
         0},
        {R"({"AvailableRelatedContent": ["youtube", 1]})", {}, 3, 4, 0},
        {R"({"AvailableRelatedContent": "youtube"})", {}, 3, 4, 0},
    };
    for (const auto& [text, related, wikiCount, articlesCount, timeout] : cases) {
        const auto configuration = config(text);
        EXPECT_EQ(MarlowModel::availableRelatedContent(configuration), related) << text;
        EXPECT_EQ(MarlowModel::wikiArticlesMaxCount(configuration), wikiCount) << text;
        EXPECT_EQ(MarlowModel::articlesSolutionsMaxCount(configuration), articlesCount) << text;
        EXPECT_EQ(AppConfigStore::doubleValue(configuration, "MATH_PIX_TIMEOUT"), timeout) << text;
    }
}

// The reader gives 0 for a missing or mistyped key, so those cases and a literal 0 or -3 meet the
// same test: only a value above zero becomes a timeout. The shipped 25 passes through unchanged.
TEST(ConfigurationTests, ARecognitionTimeOutThatIsNotPositiveLeavesTheClientDefault) {
    // missing, not a number, zero, negative
    for (const char* text : {R"({})", R"({"MATH_PIX_TIMEOUT": "25"})", R"({"MATH_PIX_TIMEOUT": 0})",
                             R"({"MATH_PIX_TIMEOUT": -3})"}) {
        EXPECT_FALSE(AppConfigStore::recognitionTimeout(
            AppConfigStore::doubleValue(config(text), "MATH_PIX_TIMEOUT")))
            << text;
    }
    EXPECT_EQ(AppConfigStore::recognitionTimeout(AppConfigStore::mathPixTimeout()), 25);
}

// Unknown step names are dropped, so ["nothing", "else"] gives an empty list and not the default
// steps. A non-string element, as in ["idfa", 2], spoils the list and brings the default back. The
// flag accepts the number 1 as true, but the string "yes" falls back to false.
TEST(ConfigurationTests, OnboardingReadersFallBackPerKey) {
    using Step = OnboardingStep;
    const auto shipped = MarlowModel::onboardingSteps();
    EXPECT_EQ(shipped,
              (std::vector{Step::idfa, Step::permissionCamera, Step::permissionNotifications}));
    EXPECT_EQ(MarlowModel::idfaMinimumIOSVersion(), "14.5");
    EXPECT_FALSE(MarlowModel::onboardingRepeatAnimation());
    struct Case {
        const char* text;
        std::vector<Step> steps;
        bool repeat;
    };
    const std::vector<Case> cases{
        {"{}", {Step::permissionCamera, Step::permissionNotifications}, false},
        {R"({"onboarding_steps": ["nothing", "else"], "onboarding_repeat_animation": 1})",
         {},
         true},
        {R"({"onboarding_steps": ["idfa", 2], "onboarding_repeat_animation": "yes"})",
         {Step::permissionCamera, Step::permissionNotifications},
         false},
        {R"({"onboarding_steps": ["idfa", "idfa"], "onboarding_repeat_animation": true})",
         {Step::idfa, Step::idfa},
         true},
    };
    for (const auto& testCase : cases) {
        const auto configuration = config(testCase.text);
        EXPECT_EQ(MarlowModel::onboardingSteps(configuration), testCase.steps) << testCase.text;
        EXPECT_EQ(MarlowModel::onboardingRepeatAnimation(configuration), testCase.repeat)
            << testCase.text;
    }
}

// Unknown keys are tolerated at the top level ("other") and inside the provider ("more"), so the
// file can gain settings without breaking this record.
TEST(ConfigurationTests, RecognitionProviderRecordIgnoresExtraKeys) {
    const PlatformsAppConfig record(config(R"({"other": 1, "providers": {"mathpix": {
        "appID": "id", "apiKey": "key", "endpoint": "https://recognition.test/v3/text", "more": 2}}})"));
    const auto& provider = record.config.providers.mathpix;
    EXPECT_EQ(provider.appID, "id");
    EXPECT_EQ(provider.apiKey, "key");
    EXPECT_EQ(provider.endpoint.absoluteString(), "https://recognition.test/v3/text");
}

// The four texts fail at different points: no providers at all, no endpoint, a key of the wrong
// type, and an endpoint that does not parse. Reaching ADD_FAILURE means that the constructor
// accepted the text.
TEST(ConfigurationTests, IncompleteRecognitionRecordFailsWithoutShowingValues) {
    for (
        const auto* text :
        {R"({})", R"({"providers": {"mathpix": {"appID": "id-1", "apiKey": "key-1"}}})",
         R"({"providers": {"mathpix": {"appID": "id-1", "apiKey": 5, "endpoint": "https://a"}}})",
         R"({"providers": {"mathpix": {"appID": "id-1", "apiKey": "key-1", "endpoint": "not a url"}}})"}) {
        try {
            PlatformsAppConfig record(config(text));
            ADD_FAILURE() << text;
        } catch (const PlatformsAppConfig::Error& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.find("id-1"), std::string::npos) << message;
            EXPECT_EQ(message.find("key-1"), std::string::npos) << message;
        }
    }
}

TEST(ConfigurationTests, ShippedConfigurationHoldsPlaceholdersForEveryService) {
    const auto& shipped = platformAppConfiguration();
    EXPECT_NO_THROW(PlatformsAppConfig::shared());
    // Equal addresses show that both calls return the one stored record and not a fresh decoding.
    EXPECT_EQ(&PlatformsAppConfig::shared(), &PlatformsAppConfig::shared());
    const auto keys = ServiceKeys::from(shipped);
    EXPECT_TRUE(keys.answerServiceAppId && keys.translationApiKey && keys.videoSearchApiKey);
    // A key of the wrong type reads as absent here; ServiceKeys does not throw as the recognition
    // record does.
    EXPECT_FALSE(ServiceKeys::from(config(R"({"providers": {"youtube": {"apiKey": 3}}})"))
                     .videoSearchApiKey);
}

TEST(ConfigurationTests, ServiceEndpointsAreTakenOnlyAsAbsoluteHttpsAddresses) {
    // The value is pasted into the JSON as it stands, so a string must bring its own quotes; that
    // lets 7 be passed as a number.
    const auto endpoint = [](const std::string& value) {
        return ServiceKeys::from(
                   config(R"({"providers": {"wolframalpha": {"endpoint": )" + value + "}}}"))
            .answerServiceEndpoint;
    };
    EXPECT_EQ(endpoint(R"("https://127.0.0.1:8443/answers/v2/query")"),
              sys::URL::fromString("https://127.0.0.1:8443/answers/v2/query"));
    // In turn: the wrong scheme, a relative path, an empty string and a value that is not a
    // string.
    for (const auto& refused :
         {R"("http://127.0.0.1/answers")", R"("answers/v2/query")", R"("")", "7"}) {
        EXPECT_FALSE(endpoint(refused)) << refused;
    }
    const auto shipped = ServiceKeys::from(platformAppConfiguration());
    EXPECT_FALSE(shipped.answerServiceEndpoint || shipped.translationEndpoint ||
                 shipped.videoSearchEndpoint)
        << "the shipped configuration leaves the services' own endpoints";
}

// The phrase is looked up by problem type and then by language, with no step to another language:
// "fr" gives nothing although "en" and "de" exist. An empty language, a type without phrases, an
// unknown type, a missing table and a phrase that is not a string give nothing too.
TEST(ConfigurationTests, VideoSearchPhraseByProblemTypeAndLanguage) {
    const auto table = config(R"({"youtube_request": {
        "quadraticEquation": {"en": "quadratic equations", "de": "quadratische Gleichungen"},
        "limits": {}}})");
    EXPECT_EQ(AppConfigManager::youtubeRequest("quadraticEquation", table, "de"),
              "quadratische Gleichungen");
    EXPECT_FALSE(AppConfigManager::youtubeRequest("quadraticEquation", table, "fr"));
    EXPECT_FALSE(AppConfigManager::youtubeRequest("quadraticEquation", table, ""));
    EXPECT_FALSE(AppConfigManager::youtubeRequest("limits", table, "en"));
    EXPECT_FALSE(AppConfigManager::youtubeRequest("algebra", table, "en"));
    EXPECT_FALSE(AppConfigManager::youtubeRequest("quadraticEquation", config("{}"), "en"));
    EXPECT_FALSE(AppConfigManager::youtubeRequest(
        "quadraticEquation", config(R"({"youtube_request": {"quadraticEquation": {"en": 1}}})"),
        "en"));
}

// The code is the part before the first hyphen or underscore, so "zh-Hant_TW" gives "zh". With
// nothing before the separator, as in "_US", there is no code.
TEST(ConfigurationTests, LanguageCodeOfALocale) {
    EXPECT_EQ(sys::Locale{"de_DE"}.languageCode(), "de");
    EXPECT_EQ(sys::Locale{"fr"}.languageCode(), "fr");
    EXPECT_EQ(sys::Locale{"zh-Hant_TW"}.languageCode(), "zh");
    EXPECT_FALSE(sys::Locale{""}.languageCode());
    EXPECT_FALSE(sys::Locale{"_US"}.languageCode());
}

} // namespace
} // namespace velmora
