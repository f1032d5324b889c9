/*
 * Checks how values cross the bridge as JSON text. The first group takes the JSON value type
 * through decoding, encoding, comparison, its text form and the conversion to the foundation's
 * value. The second group checks the envelopes around those values: the exact text that native
 * answers encode to, and which web answers decode or are refused.
 */
#include "libs/webapp/Implementation/Bridge/NativeOutput.hpp"
#include "libs/webapp/Implementation/Bridge/WebOutput.hpp"
#include "libs/webapp/Implementation/Bridge/WireletJSONValue.hpp"
#include "libs/webapp/Interface/CodableVoid.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>

namespace wirelet {
namespace {

using V = WireletJSONValue;

V decodeValue(std::string_view json) {
    return sys::JSONDecoder().decode<V>(json);
}

TEST(WireletJSONValueTests, DecodesEachJSONKindToItsOwnCase) {
    struct Case {
        const char* json;
        V expected;
        // Position of the alternative held in the value's variant. It tells cases apart that
        // equality alone might blur, such as 1 (index 1) and true (index 3).
        std::size_t caseIndex;
    };
    // The date-like text stays a string at index 0, so decoding does not guess dates. No row gives
    // index 6.
    const std::vector<Case> cases{
        {"1", V(1), 1},
        {"0", V(0), 1},
        {"1.5", V(1.5), 2},
        {"true", V(true), 3},
        {"false", V(false), 3},
        {"{}", V(V::Object{}), 4},
        {"[]", V(V::Array{}), 5},
        {"\"2024-01-02T03:04:05Z\"", V("2024-01-02T03:04:05Z"), 0},
        {"null", V(nullptr), 7},
        {R"({"a":[1,true,null]})", V::object({{"a", V(V::Array{1, true, nullptr})}}), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto value = decodeValue(c.json);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(value.payload().index(), c.caseIndex);
        // Encoding has to give back the very input text, so a new row must be written in the
        // encoder's compact form, without spaces.
        EXPECT_EQ(sys::JSONEncoder().encodeToString(value), c.json);
    }
    // 1 and true stay apart, also in comparisons.
    EXPECT_NE(V(1), V(true));
    EXPECT_NE(V(0), V(false));
}

// A date does not survive a round trip as a date: it is written as an object, and decoding sees
// just that object with its integer fields.
TEST(WireletJSONValueTests, EncodedDateComesBackAsAnObjectOfSevenIntegers) {
    const V date(WireletDate(2024, 1, 2, 3, 4, 5, 6));
    const auto back = decodeValue(sys::JSONEncoder().encodeToString(date));
    EXPECT_EQ(back, V::object({{"year", 2024},
                               {"month", 1},
                               {"day", 2},
                               {"hour", 3},
                               {"minute", 4},
                               {"second", 5},
                               {"nanosecond", 6}}));
}

TEST(WireletJSONValueTests, FoundationValueKeepsCasesAndMapsDates) {
    using tamblin::JSONValue;
    // The object nests an array and mixes an integer, a bool and a double, so a case lost at
    // either level shows up in the comparison.
    const V value = V::object({{"n", 1}, {"b", true}, {"l", V(V::Array{"x", 2.5, nullptr})}});
    EXPECT_EQ(value.jsonValue(),
              JSONValue::object({{"n", JSONValue::int_(1)},
                                 {"b", JSONValue::bool_(true)},
                                 {"l", JSONValue::array({"x", 2.5, JSONValue::null()})}}));
    // A default-constructed date has no calendar fields to convert, so it maps to distantPast,
    // still tagged with the millisecond date format.
    EXPECT_EQ(V(WireletDate()).jsonValue(),
              JSONValue::date(distantPast, JSONValue::DateFormat::iso8601WithMilliseconds));
}

TEST(WireletJSONValueTests, TextForm) {
    EXPECT_EQ(V("a").description(), "\"a\"");
    EXPECT_EQ(V(nullptr).description(), "nil");
    // A double keeps its fraction in the text, which sets 1.0 apart from the integer 1 in the
    // array below.
    EXPECT_EQ(V(1.0).description(), "1.0");
    EXPECT_EQ(V(V::Object{}).description(), "[:]");
    EXPECT_EQ(V::object({{"k", V(V::Array{1, false})}}).description(), "[\"k\": [1, false]]");
    EXPECT_EQ(V(WireletDate()).description(), "Invalid Date");
}

TEST(WireletJSONValueTests, EncodingAndDecodedGoThroughJSONText) {
    EXPECT_EQ(V::encoding(std::map<std::string, int>{{"a", 1}}), V::object({{"a", 1}}));
    using IntMap = std::map<std::string, int>;
    // The way back into a C++ type is again by JSON, so a shape that does not fit fails as a
    // decoding error, as 1.5 read as a string does.
    EXPECT_EQ(V::object({{"a", 1}}).decoded<IntMap>(), (IntMap{{"a", 1}}));
    EXPECT_THROW(V(1.5).decoded<std::string>(), sys::DecodingError);
    // JSON has no form for NaN, so encoding throws instead of writing something the web side could
    // not parse.
    EXPECT_THROW(sys::JSONEncoder().encodeToString(V(std::nan(""))), sys::EncodingError);
}

TEST(WireletEnvelopes, NativeOutputWireForm) {
    // Success without data leaves the "data" key out, while a CodableVoid result writes an empty
    // object. Keys are expected in sorted order, "data" before "type".
    EXPECT_EQ(sys::JSONEncoder().encodeToString(NativeOutput::success()), R"({"type":"success"})");
    EXPECT_EQ(sys::JSONEncoder().encodeToString(
                  NativeOutput::success(tamblin::AnyEncodable(CodableVoid{}))),
              R"({"data":{},"type":"success"})");
    EXPECT_EQ(sys::JSONEncoder().encodeToString(
                  NativeOutput::success(tamblin::AnyEncodable(std::string("x")))),
              R"({"data":"x","type":"success"})");
    EXPECT_EQ(sys::JSONEncoder().encodeToString(NativeOutput::error("UnknownError")),
              R"({"data":"UnknownError","type":"error"})");
    // A value that cannot be encoded inside the envelope surfaces as an error of the whole
    // encoding, not as an envelope with its data missing.
    EXPECT_THROW(sys::JSONEncoder().encodeToString(
                     NativeOutput::success(tamblin::AnyEncodable(std::nan("")))),
                 sys::EncodingError);
}

TEST(WireletEnvelopes, WebOutputReadsItsCases) {
    struct Case {
        const char* json;
        bool isError;
        std::optional<AnyCodable> data;
        std::optional<std::string> message;
    };
    // A missing "data" gives no value, but an explicit null gives an empty AnyCodable. Unknown
    // keys are ignored. An error whose data is not a string, like 3, is still an error, just
    // without a message.
    const std::vector<Case> cases{
        {R"({"type":"success"})", false, std::nullopt, std::nullopt},
        {R"({"type":"success","data":null})", false, AnyCodable(), std::nullopt},
        {R"({"type":"success","data":1,"extra":[]})", false, AnyCodable(std::int64_t{1}),
         std::nullopt},
        {R"({"type":"error","data":"bad"})", true, std::nullopt, "bad"},
        {R"({"type":"error","data":3})", true, std::nullopt, std::nullopt},
        {R"({"type":"error"})", true, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto output = sys::JSONDecoder().decode<WebOutput>(std::string_view(c.json));
        // Has to stop the test on a mismatch, since std::get on the alternative not held would
        // throw.
        ASSERT_EQ(output.isError(), c.isError);
        if (c.isError) {
            EXPECT_EQ(std::get<WebOutput::Error>(output.output).message, c.message);
        } else {
            EXPECT_EQ(std::get<WebOutput::Success>(output.output).data, c.data);
        }
    }
}

TEST(WireletEnvelopes, WebOutputRefusesBadTypes) {
    for (const char* json : {R"({"data":1})", R"({"type":1})", R"({"type":"done"})", "[]"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(sys::JSONDecoder().decode<WebOutput>(std::string_view(json)),
                     sys::DecodingError);
    }
    // Looks at the error's details only. That this input throws at all is established by the loop
    // above, which has the same text among its rows.
    try {
        sys::JSONDecoder().decode<WebOutput>(std::string_view(R"({"type":"done"})"));
    } catch (const sys::DecodingError& error) {
        EXPECT_EQ(error.debugDescription(), "Invalid type value");
        EXPECT_EQ(error.kind(), sys::DecodingError::Kind::dataCorrupted);
    }
}

} // namespace
} // namespace wirelet
