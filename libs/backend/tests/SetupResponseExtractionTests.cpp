/*
 * Drives extractAndCacheSetupResponse from a raw reply to the things it produces: the extracted
 * response, the values passed to the cache callback and the tracked events. extract joins a reply,
 * an optional cached response, a table of downloadable documents and a cache recorder in one run
 * on its own loop, and turns success or failure into an Outcome. The tests steer the path through
 * the reply's settings_hash, default_settings_url and overrides_url. Documents and CacheCalls are
 * lent by reference, so each run gets fresh ones that the test can inspect afterwards.
 */
#include "libs/backend/tests/Fakes.hpp"
#include "libs/backend/tests/StoreFakes.hpp"
#include "libs/backend/tests/TestInstantiations.hpp"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using namespace testing;
using tamblin::JSONValue;

const std::string defaultURL = "https://settings.example.com/default.json";
const std::string overridesURL = "https://settings.example.com/overrides.json";

// Serves settings documents by URL; a URL it does not know fails as a 404 download.
struct Documents {
    std::map<std::string, std::string> byURL;
    // Holds the requested URLs in order, including unknown ones, because serve appends before it
    // looks the URL up. An empty list therefore means that no download was tried.
    std::vector<std::string> fetched;

    NetworkClient client() {
        NetworkClient client;
        // Captures this, so the Documents must outlive the client and stay where it is.
        client._downloadSettings = [this](const std::string& url) { return serve(this, url); };
        return client;
    }

    // A static coroutine with a plain pointer and the URL by value, so its frame owns what it
    // needs. If the lambda itself were the coroutine, its capture and the URL reference would have
    // to stay alive until it resumed.
    static sys::Task<sys::JSONNode> serve(Documents* documents, std::string url) {
        documents->fetched.push_back(url);
        const auto found = documents->byURL.find(url);
        if (found == documents->byURL.end()) {
            // Nests the errors in two layers, a KestrinError around a SettingsDownloadError, which
            // is the shape the download code gives its own failures. The word "missing" comes back
            // in the tracked description below.
            throw KestrinError(
                KestrinError::NetworkRequestFailed{std::make_exception_ptr(SettingsDownloadError(
                    SettingsDownloadError::UnexpectedStatusCode{"missing", 404, url}))});
        }
        co_return sys::JSONDecoder::parse(found->second);
    }
};

struct CacheCalls {
    int calls = 0;
    // Empty either before the first call or after a call that passed no app settings; calls tells
    // the two apart.
    std::optional<TestState::CachedAppSettings> appSettings;
    std::optional<TestState::CachedWithoutAppSettings> without;

    CacheSetupResponse<TestAppSettings> callback() {
        return [this](std::optional<TestState::CachedAppSettings> app,
                      const TestState::CachedWithoutAppSettings& w) {
            ++calls;
            appSettings = std::move(app);
            without = w;
        };
    }
};

// One run of extract sets either extracted or error, not both. events is filled in both cases.
struct Outcome {
    std::optional<ExtractedSetupResponse<TestAppSettings>> extracted;
    std::exception_ptr error;
    std::vector<RecordingLurkwell::Record> events;
};

Outcome extract(const JSONValue::Object& reply, std::optional<Response> cached,
                Documents& documents, CacheCalls& cache) {
    sys::TestMainLoop loop;
    RecordingLurkwell lurkwell;
    Outcome outcome;
    try {
        outcome.extracted =
            runOnLoop(loop, extractAndCacheSetupResponse<TestAppSettings>(
                                sys::dataFromString(text(reply)), cached, cache.callback(),
                                documents.client(), lurkwell.client()));
    } catch (...) {
        // Keeps the exception as data, so a test can examine the events and the cache after a
        // failure. Tests that need a success assert extracted first and print this error when it
        // is absent.
        outcome.error = std::current_exception();
    }
    outcome.events = lurkwell.records();
    return outcome;
}

// Builds the previously cached response by decoding a reply, so it obeys the same rules as one
// that came from the server.
Response responseOf(const JSONValue::Object& reply) {
    return sys::JSONDecoder().decode<Response>(text(reply));
}

// The app settings in the reply differ from the cached ones (limit 9) and from those of the
// default documents (limit 2), so the resulting values reveal which source was used.
const JSONValue::Object appKeys{{"greeting", "from reply"}, {"limit", 1}};

TEST(SetupResponseExtraction, AnUnchangedHashReusesTheCachedAppSettingsWithoutDownloading) {
    Documents documents;
    CacheCalls cache;
    const Response cached = responseOf(setupReply(
        settingsObject({{"greeting", "cached"}, {"limit", 9}}), {{"settings_hash", "h"}}));
    // Both sides carry the hash "h", so the app settings stay ("cached", 9) although the reply
    // says ("from reply", 1) and names a default document. Special settings still come from the
    // new reply, as the experiment "new" shows.
    const auto outcome =
        extract(setupReply(settingsObject(appKeys, {{"new", 1}}),
                           {{"settings_hash", "h"}, {"default_settings_url", defaultURL}}),
                cached, documents, cache);
    ASSERT_TRUE(outcome.extracted);
    EXPECT_EQ(outcome.extracted->type, AppSettingsExtractionType::cache);
    EXPECT_EQ(outcome.extracted->response.settings.appSettings, TestAppSettings("cached", 9));
    EXPECT_EQ(outcome.extracted->response.settings.specialSettings.experiments.at("new"), 1);
    EXPECT_TRUE(documents.fetched.empty());
    // The callback runs even when the app settings are reused, because the other parts of the
    // reply are new. It passes no app settings in that case.
    EXPECT_EQ(cache.calls, 1);
    EXPECT_FALSE(cache.appSettings.has_value());

    ASSERT_EQ(outcome.events.size(), 2u);
    EXPECT_EQ(outcome.events[0].kind, "started");
    // The started event does not yet carry the extraction type; the completed one does.
    EXPECT_TRUE(outcome.events[0].event.info.empty());
    EXPECT_EQ(outcome.events[1].kind, "completed");
    EXPECT_EQ(outcome.events[1].event.info.at("app_settings_extraction_type"), JSONValue("cache"));
}

TEST(SetupResponseExtraction, WithoutAnyHashTheSettingsAreResolvedAgain) {
    Documents documents;
    CacheCalls cache;
    const Response cached =
        responseOf(setupReply(settingsObject({{"greeting", "cached"}, {"limit", 9}})));
    // Neither the cached response nor the reply has a hash. Two missing hashes do not count as a
    // match, so the reply's settings win and are cached.
    const auto outcome = extract(setupReply(settingsObject(appKeys)), cached, documents, cache);
    EXPECT_EQ(outcome.extracted->type, AppSettingsExtractionType::setupResponseOnly);
    EXPECT_EQ(outcome.extracted->response.settings.appSettings, TestAppSettings("from reply", 1));
    ASSERT_TRUE(cache.appSettings.has_value());
    EXPECT_EQ(cache.appSettings->wrappedValue()->appSettings, TestAppSettings("from reply", 1));
}

TEST(SetupResponseExtraction, DefaultDocumentOnlyIsOverriddenByTheReplysSettings) {
    Documents documents{{{defaultURL, R"({"greeting":"default","limit":2,"a":1,"b":2})"}}, {}};
    CacheCalls cache;
    JSONValue::Object replySettings = specialKeys();
    // The default document says 2 for b and the reply says 5, so b ends as 5. The reply leaves out
    // a, greeting and limit, which therefore keep the default document's values.
    replySettings.emplace("b", 5);
    const auto outcome = extract(setupReply(replySettings, {{"default_settings_url", defaultURL}}),
                                 std::nullopt, documents, cache);
    ASSERT_TRUE(outcome.extracted) << debugDescription(outcome.error);
    EXPECT_EQ(outcome.extracted->type, AppSettingsExtractionType::defaultURLOnly);
    EXPECT_EQ(outcome.extracted->response.settings.appSettings, TestAppSettings("default", 2));
    const auto& json =
        std::get<JSONValue::Object>(outcome.extracted->response.settings.asJSONValue.payload());
    EXPECT_EQ(json.at("a"), JSONValue(1));
    EXPECT_EQ(json.at("b"), JSONValue(5));
    EXPECT_TRUE(json.contains("__experiments__"));
    const std::string cachedBytes = sys::stringFromData(*cache.appSettings->encoded());
    // The bytes handed to the cache contain the merged 5, not the default document's 2.
    EXPECT_NE(cachedBytes.find(R"("b":5)"), std::string::npos);
}

TEST(SetupResponseExtraction, BothDocumentsMergeShallowlyWithTheOverridesWinning) {
    JSONValue::Object defaults = settingsObject({{"greeting", "default"}, {"limit", 2}});
    defaults.emplace("a", 1);
    defaults.emplace("b", JSONValue::object({{"x", 1}}));
    // The merge replaces whole top-level values. b starts as an object with x and ends as the one
    // with y alone, since nested objects are not combined; a and c each come from the one document
    // that has them.
    Documents documents{{{defaultURL, text(defaults)},
                         {overridesURL, R"({"b":{"y":2},"c":3,"greeting":"override"})"}},
                        {}};
    CacheCalls cache;
    const auto outcome =
        extract(setupReply(settingsObject(appKeys),
                           {{"default_settings_url", defaultURL}, {"overrides_url", overridesURL}}),
                std::nullopt, documents, cache);
    ASSERT_TRUE(outcome.extracted) << debugDescription(outcome.error);
    EXPECT_EQ(outcome.extracted->type, AppSettingsExtractionType::defaultAndOverridesURLs);
    // greeting comes from the overrides and limit from the defaults. The reply's own limit of 1 is
    // not used here, whereas a reply with only a default document overrides that document.
    EXPECT_EQ(outcome.extracted->response.settings.appSettings, TestAppSettings("override", 2));
    const auto& json =
        std::get<JSONValue::Object>(outcome.extracted->response.settings.asJSONValue.payload());
    EXPECT_EQ(json.at("b"), JSONValue::object({{"y", 2}}));
    EXPECT_EQ(json.at("c"), JSONValue(3));
    EXPECT_EQ(json.at("a"), JSONValue(1));
}

TEST(SetupResponseExtraction, FailuresAreTrackedWithTheirTypeAndNothingIsCached) {
    // expectedInfo lists only the entries to compare, so an event may hold more. The last case
    // leaves out settings_url and so does not fix which of the two missing documents is reported.
    struct Case {
        JSONValue::Object extra;
        std::string type;
        JSONValue::Object expectedInfo;
    };
    const Case cases[] = {
        {{{"overrides_url", overridesURL}},
         "overrides_url_only",
         {{"error_type", "missing_defaults_with_overrides_url"}}},
        {{{"default_settings_url", defaultURL}},
         "default_url_only",
         {{"error_type", "settings_download_unexpected_code"},
          {"settings_url", defaultURL},
          {"error_description", "Unexpected status code 404: missing"}}},
        {{{"default_settings_url", defaultURL}, {"overrides_url", overridesURL}},
         "default_and_overrides_urls",
         {{"error_type", "settings_download_unexpected_code"}}},
    };
    for (const Case& c : cases) {
        // Stays empty, so any download in these cases ends as the 404 made by serve. The first
        // case fails for another reason: overrides without a default document are an error in
        // themselves.
        Documents documents;
        CacheCalls cache;
        const auto outcome =
            extract(setupReply(settingsObject(appKeys), c.extra), std::nullopt, documents, cache);
        ASSERT_TRUE(outcome.error) << c.type;
        EXPECT_EQ(cache.calls, 0);
        ASSERT_EQ(outcome.events.size(), 2u);
        const auto& failed = outcome.events[1];
        EXPECT_EQ(failed.kind, "failed");
        EXPECT_EQ(failed.event.severity, lurkwell::DebugEvent::Severity::error);
        EXPECT_EQ(failed.event.description, "Failed to extract the app settings");
        EXPECT_EQ(failed.event.info.at("app_settings_extraction_type"), JSONValue(c.type));
        for (const auto& [key, value] : c.expectedInfo) {
            EXPECT_EQ(failed.event.info.at(key), value) << c.type << " " << key;
        }
    }
}

TEST(SetupResponseExtraction, ARepliesThatAreNotSetupResponsesFailWithoutEvents) {
    Documents documents;
    CacheCalls cache;
    // The reply fails to decode as a setup response before the started event is sent, so there is
    // no event to pair with a failure.
    const auto outcome = extract({{"unrelated", true}}, std::nullopt, documents, cache);
    EXPECT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.events.empty());
    EXPECT_EQ(cache.calls, 0);
}

TEST(SetupResponseExtraction, MergedSettingsThatDoNotDecodeAreAnInvalidAppSettingsDictionary) {
    // The download and the merge go through; only decoding the app settings fails, because
    // greeting is a number where text is expected. The tracked description names that key.
    Documents documents{{{defaultURL, R"({"greeting":7})"}}, {}};
    CacheCalls cache;
    const auto outcome = extract(setupReply(specialKeys(), {{"default_settings_url", defaultURL}}),
                                 std::nullopt, documents, cache);
    ASSERT_TRUE(outcome.error);
    const auto& info = outcome.events.at(1).event.info;
    EXPECT_EQ(info.at("error_type"), JSONValue("invalid_app_settings_dictionary"));
    EXPECT_EQ(info.at("decoding_error_description"), JSONValue("typeMismatch - context: greeting"));
}

TEST(SetupResponseExtraction, ASettingsHashThatCannotBeAHeaderValueIsRefusedWithTheReply) {
    for (int code = 0; code <= 0x7F; ++code) {
        // Skips the printable range 0x20 to 0x7E, which leaves 0x00 to 0x1F and 0x7F, 33 codes in
        // all.
        if (code >= 0x20 && code < 0x7F) {
            continue;
        }
        // Builds the character with a count so that code 0 is kept; a C string would end there.
        // Letters on both sides keep it away from the ends of the hash.
        const std::string hash = "h" + std::string(1, static_cast<char>(code)) + "x";
        Documents documents;
        CacheCalls cache;
        const auto outcome = extract(setupReply(settingsObject(appKeys), {{"settings_hash", hash}}),
                                     std::nullopt, documents, cache);
        EXPECT_TRUE(outcome.error) << code;
        EXPECT_EQ(cache.calls, 0) << code;
        // Plain decoding refuses the same reply, so the rule also protects responses that are read
        // without going through the extraction.
        EXPECT_THROW(responseOf(setupReply(settingsObject(appKeys), {{"settings_hash", hash}})),
                     sys::DecodingError)
            << code;
    }
    Documents documents;
    CacheCalls cache;
    // Shows the other side of the rule: an inner space, punctuation and the two UTF-8 bytes 0xC3
    // 0xA9 are accepted and kept unchanged.
    const auto outcome =
        extract(setupReply(settingsObject(appKeys), {{"settings_hash", "h 1/+=~\xC3\xA9"}}),
                std::nullopt, documents, cache);
    ASSERT_TRUE(outcome.extracted) << debugDescription(outcome.error);
    EXPECT_EQ(outcome.extracted->response.settingsHash, "h 1/+=~\xC3\xA9");
}

TEST(SetupResponseExtraction, RawSettingsThatAreNotAnObjectAreRefusedOnEveryPath) {
    // Covers a number, text, an array and a boolean. Null is not among them, because a null
    // __raw_settings__ counts as absent.
    for (const JSONValue& raw :
         {JSONValue(5), JSONValue("text"), JSONValue::array({1}), JSONValue(true)}) {
        SCOPED_TRACE(raw.description());
        JSONValue::Object withRaw = settingsObject(appKeys);
        withRaw.insert_or_assign("__raw_settings__", raw);

        Documents replyOnly;
        CacheCalls replyCache;
        EXPECT_TRUE(extract(setupReply(withRaw), std::nullopt, replyOnly, replyCache).error);
        EXPECT_EQ(replyCache.calls, 0);

        // The reply now holds only the special keys, so the bad value can enter through the
        // default document alone.
        Documents defaultOnly{{{defaultURL, text(withRaw)}}, {}};
        CacheCalls defaultCache;
        EXPECT_TRUE(extract(setupReply(specialKeys(), {{"default_settings_url", defaultURL}}),
                            std::nullopt, defaultOnly, defaultCache)
                        .error);
        EXPECT_EQ(defaultCache.calls, 0);

        // The default document is valid here and only the overrides bring the bad value, so the
        // refusal has to apply to the merged result or to the overrides themselves.
        Documents both{{{defaultURL, text(settingsObject(appKeys))},
                        {overridesURL, text(JSONValue::Object{{"__raw_settings__", raw}})}},
                       {}};
        CacheCalls bothCache;
        EXPECT_TRUE(extract(setupReply(specialKeys(), {{"default_settings_url", defaultURL},
                                                       {"overrides_url", overridesURL}}),
                            std::nullopt, both, bothCache)
                        .error);
        EXPECT_EQ(bothCache.calls, 0);
    }
}

} // namespace
} // namespace kestrin
