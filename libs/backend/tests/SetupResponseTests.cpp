/*
 * Pins how a setup reply becomes a Response and how it is encoded again, along with equality and
 * the mock. Tests build a valid reply with setupReply and settingsObject, change the part of
 * interest and send it as text through decode, then check the fields or expect a DecodingError. A
 * response holds its settings both as typed models and as asJSONValue. The blacklist and
 * __raw_settings__ act on that JSON value, so many checks compare the two views.
 */
#include "libs/backend/Interface/SetupResponse.hpp"
#include "libs/backend/tests/TestAppSettings.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using namespace testing;
using tamblin::JSONValue;

Response decode(const JSONValue::Object& reply) {
    return sys::JSONDecoder().decode<Response>(text(reply));
}

const JSONValue::Object appKeys{{"greeting", "hi"}, {"limit", 5}};

TEST(SetupResponseDecoding, ReadsEveryPartAndOptionalKeysMayBeMissingOrNull) {
    // settings_hash is given as null and overrides_url is left out, and the reply still decodes. A
    // null hash reads as no hash.
    const Response response = decode(setupReply(
        settingsObject(appKeys, {{"exp", 2}}),
        {{"settings_hash", nullptr}, {"default_settings_url", "https://s.example/d.json"}}));
    EXPECT_EQ(response.settings.appSettings, TestAppSettings("hi", 5));
    EXPECT_EQ(response.settings.specialSettings.experiments.at("exp"), 2);
    EXPECT_EQ(response.settings.specialSettings.tosURL, "https://legal.example/tos");
    EXPECT_EQ(response.user.id, "u-1");
    EXPECT_EQ(response.user.privacyNotice.lastAcknowledgedVersion, std::nullopt);
    EXPECT_EQ(response.user.termsOfService.lastAcceptedVersion, "2");
    EXPECT_TRUE(response.legalNotifications.shouldNotifyTermsOfService);
    EXPECT_EQ(response.settingsHash, std::nullopt);
    EXPECT_EQ(response.defaultSettingsURL, "https://s.example/d.json");
    // With neither a blacklist nor raw settings, the JSON value is the complete settings object,
    // special keys included.
    EXPECT_EQ(response.settings.asJSONValue,
              JSONValue::object(settingsObject(appKeys, {{"exp", 2}})));
}

TEST(SetupResponseDecoding, MissingRequiredPartsOrBadValuesFailTheDocument) {
    // Both helpers take the object by value and return the changed copy, so the shared settings
    // stay valid for the next entry of the list.
    auto without = [](JSONValue::Object object, const std::string& key) {
        object.erase(key);
        return object;
    };
    auto replacing = [](JSONValue::Object object, const std::string& key, JSONValue value) {
        object.insert_or_assign(key, std::move(value));
        return object;
    };
    const JSONValue::Object settings = settingsObject(appKeys);
    // Each document departs from a valid reply in one place. The fifth moves the device flag to an
    // underscored name, which shows that this spelling is not accepted in its stead. An experiment
    // must be a whole number, so both 1.5 and "one" fail, and the text that is not a URL fails the
    // reply instead of being dropped.
    const JSONValue::Object documents[] = {
        without(setupReply(settings), "me"),
        without(setupReply(settings), "legal_notifications"),
        setupReply(without(settings, "__experiments__")),
        setupReply(without(settings, "is_vorbin_device")),
        setupReply(replacing(without(settings, "is_vorbin_device"), "__is_vorbin_device__", false)),
        setupReply(replacing(settings, "__experiments__", JSONValue::object({{"e", 1.5}}))),
        setupReply(replacing(settings, "__experiments__", JSONValue::object({{"e", "one"}}))),
        setupReply(replacing(settings, "__privacy_policy_url__", "not a url")),
        setupReply(replacing(settings, "__raw_settings__", JSONValue::array({1, 2}))),
        setupReply(settings, {{"overrides_url", "has spaces"}}),
        replacing(
            setupReply(settings), "me",
            JSONValue::object({{"unique_id", "u"}, {"terms_of_service", JSONValue::object({})}})),
    };
    for (const auto& document : documents) {
        EXPECT_THROW(decode(document), sys::DecodingError) << text(document);
    }
}

TEST(SetupResponseSettings, BlacklistAndRawSettingsShapeTheJSONValueOnly) {
    JSONValue::Object settings = settingsObject(appKeys);
    settings.emplace("secret", "x");
    // Only "secret" and "greeting" have an effect: the number 7 is not a key name and "absent"
    // matches nothing, and neither causes an error. The list also removes itself from the JSON
    // value.
    settings.emplace("__kestrin_jsonvalue_blacklist__",
                     JSONValue::array({"secret", "greeting", 7, "absent"}));
    const Response response = decode(setupReply(settings));
    const auto& kept = std::get<JSONValue::Object>(response.settings.asJSONValue.payload());
    EXPECT_FALSE(kept.contains("secret"));
    EXPECT_FALSE(kept.contains("greeting"));
    EXPECT_FALSE(kept.contains("__kestrin_jsonvalue_blacklist__"));
    EXPECT_TRUE(kept.contains("limit"));
    EXPECT_EQ(response.settings.appSettings.greeting, "hi"); // the app still sees the key

    // A blacklist that is not an array is ignored as a whole, so the value comes back unchanged,
    // with both the list and the key it names.
    const JSONValue notAnArray =
        JSONValue::object({{"__kestrin_jsonvalue_blacklist__", "secret"}, {"secret", 1}});
    EXPECT_EQ(SettingsCoding::removingBlacklistedKeys(notAnArray), notAnArray);

    settings = settingsObject(appKeys);
    // Raw settings replace the JSON value completely; nothing of the surrounding settings is
    // merged in.
    settings.emplace("__raw_settings__", JSONValue::object({{"only", "raw"}}));
    EXPECT_EQ(decode(setupReply(settings)).settings.asJSONValue,
              JSONValue::object({{"only", "raw"}}));
    // Null counts as no raw settings, so the JSON value is taken from the settings object again.
    // insert_or_assign is needed because emplace would leave the existing entry as it was.
    settings.insert_or_assign("__raw_settings__", nullptr);
    EXPECT_TRUE(
        std::get<JSONValue::Object>(decode(setupReply(settings)).settings.asJSONValue.payload())
            .contains("greeting"));
}

TEST(SetupResponseSettings, EncodingKeepsTheJSONValueUnderRawSettings) {
    JSONValue::Object settings = settingsObject(appKeys);
    // The app settings model has no field for this key, so it can survive the round trip only if
    // the JSON value is encoded next to the models.
    settings.emplace("unknown_to_models", "kept");
    settings.emplace("hidden", 1);
    settings.emplace("__kestrin_jsonvalue_blacklist__", JSONValue::array({"hidden"}));
    const Response response = decode(setupReply(settings, {{"settings_hash", "h"}}));
    const Response again = sys::JSONDecoder().decode<Response>(sys::JSONEncoder().encode(response));
    EXPECT_EQ(again, response);
    const auto& kept = std::get<JSONValue::Object>(again.settings.asJSONValue.payload());
    EXPECT_EQ(kept.at("unknown_to_models"), JSONValue("kept"));
    // The blacklisted key was dropped by the first decoding, so the encoded form no longer has it
    // to bring back.
    EXPECT_FALSE(kept.contains("hidden"));
}

TEST(SetupResponseSettings, ValueForKeyDecodesTheRequestedTypeOrAnswersNone) {
    const Response response = decode(setupReply(settingsObject(appKeys)));
    EXPECT_EQ(response.settings.value<int>("limit"), 5);
    // A missing key gives no value, but a key of the wrong type throws, so callers can tell the
    // two apart.
    EXPECT_EQ(response.settings.value<std::string>("absent"), std::nullopt);
    EXPECT_THROW(response.settings.value<std::string>("limit"), sys::DecodingError);
}

TEST(SetupResponseEquality, EntryOrderDoesNotMatterButOneSegmentDoes) {
    const Response a = decode(setupReply(settingsObject(appKeys, {{"e", 1}})));
    // Writes legal_notifications ahead of the other keys. The literal opens the object and ends
    // with a comma, and substr(1) drops the opening brace of the generated text, so the two pieces
    // join into one object.
    const Response b = sys::JSONDecoder().decode<Response>(
        R"({"legal_notifications":{"to_notify_terms_of_service":true,"to_notify_privacy_policy":false},)" +
        text(setupReply(settingsObject(appKeys, {{"e", 1}}))).substr(1));
    EXPECT_EQ(a, b);
    // A single experiment going from 1 to 2 is enough to make the responses unequal.
    EXPECT_NE(a, decode(setupReply(settingsObject(appKeys, {{"e", 2}}))));
}

TEST(SetupResponseMock, MergesTheSpecialKeysIntoAnObjectAndGivesNullOtherwise) {
    // The JSON passed in already has "app" under __is_baseline__. The special keys are merged over
    // it, so the boolean true wins, while the ordinary greeting stays.
    const Response mock =
        Response::mock(TestAppSettings("hi", 1),
                       JSONValue::object({{"greeting", "hi"}, {"__is_baseline__", "app"}}), true,
                       false, {{"e", 3}});
    const auto& json = std::get<JSONValue::Object>(mock.settings.asJSONValue.payload());
    EXPECT_EQ(json.at("__is_baseline__"), JSONValue(true));
    EXPECT_EQ(json.at("greeting"), JSONValue("hi"));
    EXPECT_EQ(mock.user.privacyNotice.lastAcknowledgedVersion, "lastAcknowledgedVersion");
    EXPECT_EQ(mock.settings.specialSettings.experiments.at("e"), 3);

    // A null JSON value stays null; the special keys are not turned into an object of their own.
    EXPECT_EQ(
        Response::mock(TestAppSettings(), JSONValue::null(), false, false, {}).settings.asJSONValue,
        JSONValue::null());
}

} // namespace
} // namespace kestrin
