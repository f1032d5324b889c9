/*
 * Pins down the JSON that analytics events turn into, comparing whole strings so that a missing,
 * extra or renamed key shows up. The payload tests build records, ask them for their data object
 * and check which value stays when caller keys meet library keys. The stored event tests cover the
 * record around that data: its round trip through encoder and decoder, and a direct text writer
 * that must agree with the encoder. The last test follows values out to JSON and back, where nulls
 * are dropped.
 */
#include "libs/analytics/Sources/Core/EventPayloads.hpp"
#include "libs/analytics/Sources/Core/StoredEvent.hpp"
#include "libs/analytics/Sources/Core/VeskoValue.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace vesko {
namespace {

using tamblin::JSONValue;

// Parsed from lower case on purpose: the expected texts below hold the same id in upper case, so
// they also fix the case in which ids are written.
const sys::UUID sessionId = *sys::UUID::fromString("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
const sys::UUID eventId = *sys::UUID::fromString("11111111-2222-3333-4444-555555555555");

// The expected texts list their keys in alphabetical order, not in the order the payloads set
// them, so a new key must be placed by its name.
std::string json(const JSONValue::Object& object) {
    const sys::Data bytes = sys::JSONEncoder().encode(object);
    return std::string(bytes.begin(), bytes.end());
}

TEST(EventPayloadTest, DataObjectOfEveryKindKeepsNullsAndLeavesOutOnlyWhatItMay) {
    InstallPayload install;
    install.installedBeforeVesko = true;
    install.keychainStatus = InstallPayload::CreationType::justGenerated;
    install.userdefaultStatus = InstallPayload::CreationType::readFromFile;
    install.newAppVersion = "2.0";

    // The caller's "crashed" is false while the payload's own flag is true. The expected text has
    // true, so the library's key wins, and "mine" passes through untouched.
    SessionEndPayload end{sessionId, true, -1, {{"crashed", false}, {"mine", 1}}, eventId, 5};

    // A background action has no current session, so its two session fields are empty and must
    // come out as null, while the last foreground session is given. The next payload is the
    // reverse case.
    UserActionPayload background{
        "tap", {{"x", 1}}, std::nullopt, std::nullopt, eventId, sessionId, true, eventId, 1};
    UserActionPayload foreground{"tap",        {},    2.5,     sessionId, eventId,
                                 std::nullopt, false, eventId, 1};
    // The caller's "session_id" collides with a library key whose value is absent. The result is
    // null and not "caller": an absent library value still overrides.
    CustomEventPayload custom{
        {{"session_id", "caller"}, {"k", "v"}}, eventId, 1, std::nullopt, std::nullopt};
    UserInfoUpdatedPayload updated{{}, {{"a", 1}}, {"a"}, {}, eventId, 1};
    // The members left unset here (code, description, domain and type) must appear as null, and
    // the unset info as an empty object.
    DebugEventPayload debug;
    debug.severity = Severity::warning;
    debug.message = "m";
    debug.category = "c";
    debug.file = "f";
    debug.function = "g";
    debug.line = 7;

    // Absent values follow two rules. The install case leaves its old version keys out altogether
    // but writes the missing directory timestamp as null, so a change to either rule breaks an
    // exact text here.
    const struct {
        const char* name;
        JSONValue::Object data;
        std::string expected;
    } cases[] = {
        {"install without old versions", install.eventData(),
         R"({"document_directory_creation_timestamp":null,"installed_before_vesko":true,)"
         R"("keychain_id_status":"just_generated","new_app_version":"2.0",)"
         R"("userdefault_id_status":"read_from_file"})"},
        {"session start", SessionSubtype{SessionStartPayload{sessionId, 3}}.eventData(),
         R"({"subtype":"session_start"})"},
        {"session end keeps the library's keys", end.eventData(),
         R"({"crashed":true,"duration":-1,"mine":1,)"
         R"("session_start_id":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","subtype":"session_end"})"},
        {"background user action", background.eventData(),
         R"({"action_info":{"x":1},"action_kind":"tap","is_background_event":true,)"
         R"("last_foreground_session_id":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE",)"
         R"("process_id":"11111111-2222-3333-4444-555555555555",)"
         R"("seconds_from_session_start":null,"session_id":null})"},
        {"foreground user action", foreground.eventData(),
         R"({"action_info":{},"action_kind":"tap","is_background_event":false,)"
         R"("last_foreground_session_id":null,"process_id":"11111111-2222-3333-4444-555555555555",)"
         R"("seconds_from_session_start":2.5,"session_id":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"})"},
        {"custom event: the library's keys win", custom.eventData(),
         R"({"k":"v","seconds_from_session_start":null,"session_id":null})"},
        {"user info update with no lost keys", updated.eventData(),
         R"({"lost_keys":[],"new_user_info":{"a":1},"old_user_info":{},"updated_keys":["a"]})"},
        {"debug event", debug.eventData(),
         R"({"category":"c","code":null,"description":null,"domain":null,"file":"f",)"
         R"("function":"g","info":{},"line":7,"message":"m","severity":"Warning","type":null})"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(json(testCase.data), testCase.expected) << testCase.name;
    }
}

TEST(EventPayloadTest, StorefrontKeysOverInstallAndSessionData) {
    // The session data brings its own "storefront_id". It stays while no storefront is passed and
    // gives way to "143441" once one is.
    SessionEndPayload end{sessionId, false, 1, {{"storefront_id", "mine"}}, eventId, 9};
    const SessionSubtype subtype{end};
    EXPECT_EQ(subtype.eventFields({}, std::nullopt).data.at("storefront_id"), JSONValue("mine"));
    const auto fields = subtype.eventFields({}, Storefront{"143441", "USA"});
    EXPECT_EQ(fields.data.at("storefront_id"), JSONValue("143441"));
    EXPECT_EQ(fields.data.at("storefront_country_code"), JSONValue("USA"));
    // The id and timestamp come from the payload's last two members, eventId and 9. They travel
    // beside the data and are not among the keys of the session end text above.
    EXPECT_EQ(fields.id, "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(fields.timestamp, 9);
}

TEST(StoredEventTest, RequestTimestampIsLeftOutWhileAbsentAndNullReadsAsAbsent) {
    // The null under "k" belongs to the user's info and must survive, unlike the absent request
    // timestamp, whose key disappears from the text.
    StoredEvent event(EventType::Case::userAction, "ID", 1.5, std::nullopt, "app",
                      User({{"k", nullptr}}, {{"keychain_id", "K"}}), {});
    const auto encode = [](const StoredEvent& value) {
        const sys::Data bytes = sys::JSONEncoder().encode(value);
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(encode(event), R"({"app":"app","data":{},"id":"ID","timestamp":1.5,)"
                             R"("type":"UserAction","user":{"ids":{"keychain_id":"K"},)"
                             R"("info":{"k":null}}})");
    event.requestTimestamp = 2;
    EXPECT_EQ(sys::JSONDecoder().decode<StoredEvent>(sys::JSONEncoder().encode(event)), event);

    // An explicit null for the timestamp must decode to the same event as a missing key, which is
    // why the member is reset before comparing.
    const std::string withNull = R"({"app":"app","data":{},"id":"ID","timestamp":1.5,)"
                                 R"("request_timestamp":null,"type":"UserAction",)"
                                 R"("user":{"ids":{"keychain_id":"K"},"info":{"k":null}}})";
    event.requestTimestamp.reset();
    EXPECT_EQ(sys::JSONDecoder().decode<StoredEvent>(withNull), event);
}

// The event writes the very text the encoder gives its tree, stamped or not, and refuses what
// the encoder refuses.
TEST(StoredEventTest, WritesTheEncoderTextWithoutTheTree) {
    const JSONValue::Object info{{"app_version", "3.2"},
                                 {"device", JSONValue::object({{"type", "iPhone"}})},
                                 {"\u00e9t\u00e9", JSONValue::array({1.5, nullptr, false})}};
    // The values are picked to strain the writer: a quote, a line break, a control character,
    // non-ASCII text, a whole number held as a double, and a fraction of one eighth that a double
    // holds exactly.
    StoredEvent event(
        EventType::custom("Caf\u00e9 \"opened\""), "id\n1", 1.7e9 + 0.125, 12.0, "velmora",
        User(info, {{"keychain_id", "KC"}, {"b", "\x01"}}),
        {{"when", JSONValue::date(sys::Date::fromUnix(1714566600), JSONValue::DateFormat::iso8601)},
         {"z", -3},
         {"a", JSONValue::object({})}});
    // The reference route builds the full node tree and then writes it. The direct writer must
    // give the same bytes for each state of the event below.
    auto throughTree = [](const StoredEvent& value) {
        sys::JSONNode document;
        sys::Encoder(document).encode(value);
        return sys::JSONEncoder::write(document);
    };
    std::string text;
    ASSERT_TRUE(event.writeJSONText(text));
    EXPECT_EQ(text, throughTree(event));

    text.clear();
    // The event already holds 12.0 as its request timestamp. The argument must take its place in
    // the text, just as if the member had been set to 1000.0.
    ASSERT_TRUE(event.writeJSONText(text, 1000.0));
    StoredEvent stamped = event;
    stamped.requestTimestamp = 1000.0;
    EXPECT_EQ(text, throughTree(stamped));

    text.clear();
    event.requestTimestamp.reset();
    ASSERT_TRUE(event.writeJSONText(text));
    EXPECT_EQ(text, throughTree(event));

    // JSON has no way to write infinity. The direct writer reports this by returning false and the
    // encoder by throwing, so callers of the two must check differently.
    event.data["bad"] = std::numeric_limits<double>::infinity();
    text.clear();
    EXPECT_FALSE(event.writeJSONText(text));
    EXPECT_THROW(sys::JSONEncoder().encodeToString(event), sys::EncodingError);
}

TEST(StoredEventTest, EventTypeTextsRoundTripCaseSensitively) {
    // The singular "ExperimentSegmentReceived" is the text of the built-in type. The plural
    // spelling and the lower case "session" match no built-in text and so become custom types.
    const struct {
        const char* text;
        EventType::Case expected;
    } cases[] = {
        {"Session", EventType::Case::session},
        {"ExperimentSegmentReceived", EventType::Case::experimentSegmentsReceived},
        {"Install", EventType::Case::install},
        {"UserAction", EventType::Case::userAction},
        {"UserInfoUpdated", EventType::Case::userInfoUpdated},
        {"DebugEvent", EventType::Case::debugEvent},
        {"ExperimentSegmentsReceived", EventType::Case::custom},
        {"session", EventType::Case::custom},
    };
    for (const auto& testCase : cases) {
        const auto type = EventType::fromText(testCase.text);
        // Asserted, not just expected, because the next lines dereference the optional.
        ASSERT_TRUE(type) << testCase.text;
        EXPECT_EQ(type->value(), testCase.expected) << testCase.text;
        EXPECT_EQ(type->text(), testCase.text);
    }
    // An empty text is no event type: parsing gives an empty optional, and the decoder turns the
    // same text into an exception.
    EXPECT_FALSE(EventType::fromText(""));
    // A custom type made from a reserved name equals the built-in one, so creating it is allowed.
    // The death test below shows that asking such a type for its text stops the process.
    EXPECT_EQ(EventType::custom("UserAction"), EventType(EventType::Case::userAction));
    EXPECT_THROW(sys::JSONDecoder().decode<EventType>(std::string(R"("")")), sys::DecodingError);
}

TEST(StoredEventDeathTest, ReservedCustomNameStopsWhenItsTextIsNeeded) {
    // This style runs the test binary again for the child process instead of only forking, which
    // matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)EventType::custom("Install").text(),
                 "You cannot use Install as a name for a custom event.");
}

TEST(VeskoValueTest, ConvertsOutToJSONAndBackDroppingNulls) {
    EXPECT_EQ(VeskoValue(sys::Date::fromUnix(1.5)).jsonValue(), JSONValue::double_(1.5));
    EXPECT_EQ(VeskoValue(sessionId).jsonValue(), JSONValue("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"));
    // The largest unsigned 64-bit number does not fit a signed one, so it becomes a double, which
    // rounds it to 2^64.
    EXPECT_EQ(VeskoValue(std::uint64_t{18446744073709551615u}).jsonValue(),
              JSONValue::double_(18446744073709551615.0));
    EXPECT_EQ(VeskoValue(true).jsonValue(), JSONValue::bool_(true));

    // An empty optional and a null pointer both become null on the way out. Coming back, the nulls
    // are dropped and the list shrinks from three elements to one, so positions are not kept.
    const VeskoValue list(VeskoValue::Array{"text", std::optional<int>(), nullptr});
    EXPECT_EQ(list.jsonValue(), JSONValue::array({"text", nullptr, nullptr}));
    EXPECT_EQ(veskoValue(list.jsonValue())->jsonValue(), JSONValue::array({"text"}));

    const JSONValue nested =
        JSONValue::object({{"a", nullptr}, {"b", JSONValue::object({{"c", nullptr}, {"d", 1}})}});
    EXPECT_EQ(veskoValue(nested)->jsonValue(),
              JSONValue::object({{"b", JSONValue::object({{"d", 1}})}}));

    // Reading a date back through veskoValue reduces it to its Unix seconds, here 3, while
    // wrapping the JSON value directly keeps it as a date.
    const JSONValue date = JSONValue::date(sys::Date::fromUnix(3), JSONValue::DateFormat::iso8601);
    EXPECT_EQ(veskoValue(date)->jsonValue(), JSONValue::double_(3));
    EXPECT_EQ(VeskoValue(date).jsonValue(), date);
    // An empty object is a value and survives. A bare null has nothing to convert to and gives an
    // empty result.
    EXPECT_EQ(veskoValue(JSONValue::object({}))->jsonValue(), JSONValue::object({}));
    EXPECT_FALSE(veskoValue(nullptr));
}

} // namespace
} // namespace vesko
