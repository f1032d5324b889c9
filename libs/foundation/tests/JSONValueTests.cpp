/*
 * Fixes how a JSON value is read, written, compared, hashed and described. Text goes through the
 * decoder into a value and back through the encoder, and the direct text paths are held against
 * the slower route through a document tree. The case a value lands in matters throughout: whole
 * numbers become integers where they fit, full timestamps become dates that remember their format,
 * and equality keeps the cases apart. Small helpers at the top wrap decoding, encoding and
 * building a date from Unix seconds.
 */
#include "libs/foundation/JSONValue.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace tamblin {
namespace {

using DateFormat = JSONValue::DateFormat;

JSONValue decoded(std::string_view text) {
    return sys::JSONDecoder().decode<JSONValue>(text);
}

std::string encoded(const JSONValue& value) {
    return sys::JSONEncoder().encodeToString(value);
}

sys::Date utc(double unixSeconds) {
    return sys::Date::fromUnix(unixSeconds);
}

TEST(JSONValue, DecodesEachJSONKindInTheReadingOrder) {
    // A number becomes an integer when its value is whole and fits 64 signed bits, however it is
    // spelled: 2.0 and 1e3 do, 1e20 and 18446744073709551615 fall back to double. A string becomes
    // a date only when the whole text is a timestamp, so a bare day or a leading weekday stays a
    // string. The offset is applied: 12:30:00.250 at +0200 is 10:30:00.250 UTC, 7200 seconds less
    // than the Zulu case.
    const std::pair<const char*, JSONValue> cases[] = {
        {"3", JSONValue::int_(3)},
        {"3.5", JSONValue::double_(3.5)},
        {"2.0", JSONValue::int_(2)},
        {"1e3", JSONValue::int_(1000)},
        {"-0", JSONValue::int_(0)},
        {"1e20", JSONValue::double_(1e20)},
        {"18446744073709551615", JSONValue::double_(18446744073709551615.0)},
        {"true", JSONValue::bool_(true)},
        {"null", JSONValue::null()},
        {R"("")", JSONValue::string("")},
        {R"("12345")", JSONValue::string("12345")},
        {R"("2024-05-01")", JSONValue::string("2024-05-01")},
        {R"("Wed 2024-05-01T12:30:00Z")", JSONValue::string("Wed 2024-05-01T12:30:00Z")},
        {R"("2024-05-01T12:30:00Z")", JSONValue::date(utc(1714566600), DateFormat::iso8601)},
        {R"("2024-05-01T12:30:00.250+0200")",
         JSONValue::date(utc(1714559400.25), DateFormat::iso8601WithMilliseconds)},
        {R"([1, "a", null, {"b": false}])",
         JSONValue::array({1, "a", nullptr, JSONValue::object({{"b", false}})})},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(decoded(text), expected) << text << " gave " << decoded(text).description();
    }
    // Booleans must not be taken for the number 1.
    EXPECT_NE(decoded("true"), JSONValue::int_(1));
}

// Reading the text straight into the value gives what decoding the document tree gives: the same
// value, or the same error.
TEST(JSONValue, ReadingTheTextMatchesDecodingItsTree) {
    // The reference route: parse the text into a document first, then decode the value from that.
    auto throughTree = [](std::string_view text) {
        return JSONValue(sys::Decoder(sys::JSONDecoder::parse(text)));
    };
    // Turns an outcome into text, so a failure on one route can be compared with a failure or a
    // success on the other.
    auto errorOf = [](const auto& read) -> std::string {
        try {
            read();
        } catch (const sys::DecodingError& error) {
            return error.debugDescription();
        }
        return "no error";
    };
    using namespace std::string_view_literals;
    // Sound and broken inputs are mixed: a repeated key, the limits of 64-bit integers, a number
    // too large for a double, a missing member value, trailing text and bytes that are not UTF-8.
    // The sv suffix keeps the embedded NUL characters, where a plain literal would end at the
    // first one.
    for (
        const std::string_view text : {
            R"({"a":1,"b":[2.5,-3,1e3,18446744073709551615,true,null],"a":"2024-05-01T12:30:00Z"})"sv,
            R"([{"":{}},[[]],"x\u00e9",-9223372036854775808,9223372036854775807,1.5e300])"sv,
            R"(  "3.1.4"  )"sv,
            "[1,\0]\0"sv,
            "[1e400]"sv,
            "{\"a\":}"sv,
            "[1] [2]"sv,
            "\"\xC3\x28\""sv,
        }) {
        const std::string tree = errorOf([&] { return throughTree(text); });
        EXPECT_EQ(errorOf([&] { return JSONValue::readJSONText(text); }), tree) << text;
        // Values are compared only when the tree route succeeded; otherwise these calls would
        // throw out of the test.
        if (tree == "no error") {
            EXPECT_EQ(JSONValue::readJSONText(text), throughTree(text)) << text;
        }
    }
}

TEST(JSONValue, EncodesEveryCaseAndDatesWithTheirOwnFormat) {
    const JSONValue value = JSONValue::object({
        {"text", "a"},
        {"int", 7},
        {"double", 0.5},
        {"flag", true},
        {"list", JSONValue::array({nullptr, JSONValue::object({})})},
        {"date", JSONValue::date(utc(1714566600.75), DateFormat::iso8601)},
        {"exact", JSONValue::date(utc(1714566600.25), DateFormat::iso8601WithMilliseconds)},
    });
    // Members come out sorted by key, not in the order listed above. The plain format cuts the
    // fraction, so .75 is dropped and not rounded up to 12:30:01, while the millisecond format
    // keeps .250.
    EXPECT_EQ(encoded(value), R"({"date":"2024-05-01T12:30:00+0000",)"
                              R"("double":0.5,"exact":"2024-05-01T12:30:00.250+0000",)"
                              R"("flag":true,"int":7,"list":[null,{}],"text":"a"})");
    // JSON has no spelling for NaN, so encoding has to throw instead of writing something
    // unreadable.
    EXPECT_THROW(encoded(JSONValue::double_(std::numeric_limits<double>::quiet_NaN())),
                 sys::EncodingError);
}

// The value writes its text without the encoder's document tree; the text must be the one the
// tree gives, byte for byte, and a value the encoder refuses is refused with its coding path.
TEST(JSONValue, WritesTheTextOfTheEncoderTreeWithoutBuildingIt) {
    // The keys test both ordering and escaping: upper and lower case, accented letters, multi-byte
    // characters, the empty key, quotes and a newline. The values add a tab, a control character,
    // a slash and a backslash.
    JSONValue::Object members;
    for (const char* key :
         {"b", "a", "B", "\u00e9", "\u00e8\u00e9", "z\u20ac", "\x7f", "", "a\"q\"\n"}) {
        members.emplace(key, std::string(key) + "\t\x01/\\");
    }
    // Numbers whose shortest spelling is easy to get wrong: negative zero, the smallest positive
    // double, a repeating fraction, large exponents and both integer limits.
    members.emplace("numbers",
                    JSONValue::array({0.1, -0.0, 1e300, 5e-324, 1.0 / 3, 1e21, 123456789.125,
                                      std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max(), 0}));
    members.emplace("nested",
                    JSONValue::array({JSONValue::array({}), JSONValue::object({}),
                                      JSONValue::object({{"x", nullptr}, {"w", false}}), true}));
    // A trillion seconds is about 31,700 years, so two of these dates have years that do not fit
    // four digits.
    members.emplace("dates", JSONValue::array({
                                 JSONValue::date(utc(1714566600.75), DateFormat::iso8601),
                                 JSONValue::date(utc(-1e12), DateFormat::iso8601WithMilliseconds),
                                 JSONValue::date(utc(1e12), DateFormat::iso8601),
                             }));
    for (const JSONValue& value :
         {JSONValue::object(members), JSONValue("top level"), JSONValue(2.5), JSONValue::null()}) {
        // Builds the tree explicitly and writes it, which gives the expected text for the direct
        // writer.
        sys::JSONNode document;
        sys::Encoder(document).encode(value);
        EXPECT_EQ(encoded(value), sys::JSONEncoder::write(document));
    }

    const auto notANumber =
        JSONValue::object({{"a", JSONValue::array({1, std::numeric_limits<double>::infinity()})}});
    try {
        encoded(notANumber);
        FAIL() << "encoded an infinite number";
    } catch (const sys::EncodingError& error) {
        // The path leads from the member to the element: key "a", then index 1, because the valid
        // 1 sits at index 0.
        EXPECT_EQ(error.codingPath(),
                  (sys::CodingPath{sys::CodingKey{"a", std::nullopt}, sys::CodingKey::index(1)}));
    }
}

TEST(JSONValue, TextThatIsNotUtf8IsWrittenWithReplacementCharactersAndReadsBack) {
    // The UTF-8 bytes of U+FFFD, the replacement character.
    const std::string replacement = "\xEF\xBF\xBD";
    const JSONValue state = JSONValue::object(
        {{"name", "Jos\xE9"}, {"\xC0\xAF", JSONValue::array({"\xED\xA0\x80", "ok"})}});
    const JSONValue read = sys::JSONDecoder().decode<JSONValue>(sys::JSONEncoder().encode(state));
    // One replacement is written per bad byte here: one for the lone E9, two for C0 AF and three
    // for ED A0 80. Keys are repaired like values, and the valid text beside them is untouched.
    EXPECT_EQ(read, JSONValue::object(
                        {{"name", "Jos" + replacement},
                         {replacement + replacement,
                          JSONValue::array({replacement + replacement + replacement, "ok"})}}));
}

TEST(JSONValue, RoundTripsDatesAsTheirFormatAllows) {
    const JSONValue zulu = decoded(R"("2024-05-01T12:30:00Z")");
    // The Z suffix is not kept: it is written as +0000, which reads back as the same instant in
    // the same format, so the values stay equal.
    EXPECT_EQ(encoded(zulu), R"("2024-05-01T12:30:00+0000")");
    EXPECT_EQ(decoded(encoded(zulu)), zulu);

    const JSONValue fraction = JSONValue::date(utc(1714566600.5), DateFormat::iso8601);
    // The half second is lost in the plain format, so 1714566600.5 comes back as 1714566600. The
    // millisecond format below keeps it.
    EXPECT_NE(decoded(encoded(fraction)), fraction);
    const JSONValue millis =
        JSONValue::date(utc(1714566600.5), DateFormat::iso8601WithMilliseconds);
    EXPECT_EQ(decoded(encoded(millis)), millis);
}

TEST(JSONValue, EqualityIsByCaseAndValue) {
    // The case counts before the value, so an integer 1 and a double 1.0 differ, as do a date and
    // the string it was read from.
    EXPECT_NE(JSONValue::int_(1), JSONValue::double_(1.0));
    EXPECT_NE(JSONValue::string("1"), JSONValue::int_(1));
    EXPECT_NE(decoded(R"("2024-05-01T12:30:00Z")"), JSONValue::string("2024-05-01T12:30:00Z"));
    EXPECT_EQ(JSONValue::double_(0.0), JSONValue::double_(-0.0));
    EXPECT_NE(JSONValue::double_(std::nan("")), JSONValue::double_(std::nan("")));
    // Strings compare by canonical equivalence: a precomposed é equals an e followed by a
    // combining accent, although the bytes differ.
    EXPECT_EQ(JSONValue::string("caf\u00e9"), JSONValue::string("cafe\u0301"));
    EXPECT_NE(JSONValue::array({1, 2}), JSONValue::array({2, 1}));
    EXPECT_NE(JSONValue::object({{"a", 1}}), JSONValue::object({{"a", 1}, {"b", 2}}));
    // The same instant in two formats is two values, since each would be written differently.
    EXPECT_NE(JSONValue::date(utc(0), DateFormat::iso8601),
              JSONValue::date(utc(0), DateFormat::iso8601WithMilliseconds));
}

TEST(JSONValue, HashIsConsistentWithEqualityAndIgnoresMemberOrder) {
    const JSONValue left = decoded(R"({"a": 1, "b": [true, "x"], "c": {"d": null}})");
    const JSONValue right = decoded(R"({"c": {"d": null}, "b": [true, "x"], "a": 1})");
    EXPECT_EQ(left, right);
    EXPECT_EQ(left.hashValue(), right.hashValue());
    // The two zeros are equal but have different bits, so hashing the raw bits would break the
    // rule that equal values hash alike. The two spellings of é below need the same care.
    EXPECT_EQ(JSONValue::double_(0.0).hashValue(), JSONValue::double_(-0.0).hashValue());
    EXPECT_EQ(JSONValue::string("caf\u00e9").hashValue(),
              JSONValue::string("cafe\u0301").hashValue());
    // Equality does not demand different hashes here; these lines check that the case and the
    // element order enter the hash.
    EXPECT_NE(JSONValue::int_(1).hashValue(), JSONValue::double_(1.0).hashValue());
    EXPECT_NE(JSONValue::array({1, 2}).hashValue(), JSONValue::array({2, 1}).hashValue());
}

TEST(JSONValue, DescribesEachCase) {
    // String values are put between quotes without escaping, whereas object keys are escaped: the
    // same text shows \' and \n as a key but a bare quote and a real line break as a value. Whole
    // doubles keep their .0, which tells 1.0 from an integer, and null reads nil.
    const std::pair<JSONValue, const char*> cases[] = {
        {true, "true"},
        {"abc", "\"abc\""},
        {"a\"b", "\"a\"b\""},
        {nullptr, "nil"},
        {JSONValue::object({}), "[:]"},
        {JSONValue::array({}), "[]"},
        {42, "42"},
        {1.0, "1.0"},
        {0.5, "0.5"},
        {1e20, "1e+20"},
        {JSONValue::object({{"k\"ey", JSONValue::array({1, "x"})}}), "[\"k\\\"ey\": [1, \"x\"]]"},
        {JSONValue::object({{"it's\n", "it's\n"}}), "[\"it\\'s\\n\": \"it's\n\"]"},
        {JSONValue::date(utc(1714566600), DateFormat::iso8601), "2024-05-01T12:30:00+0000"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(value.description(), text);
        EXPECT_EQ(value.debugDescription(), text);
    }
}

// A type with its own coding under three keys, holding a date and raw bytes, for which JSON has no
// native kind.
struct Sample {
    std::string name;
    sys::Date when;
    sys::Data bytes;
    void encode(sys::Encoder& encoder) const {
        encoder.encode("name", name);
        encoder.encode("when", when);
        encoder.encode("bytes", bytes);
    }
    explicit Sample(const sys::Decoder& decoder)
        : name(decoder.decode<std::string>("name"))
        , when(decoder.decode<sys::Date>("when"))
        , bytes(decoder.decode<sys::Data>("bytes")) {}
    Sample(std::string name, sys::Date when, sys::Data bytes)
        : name(std::move(name))
        , when(when)
        , bytes(std::move(bytes)) {}
};

TEST(JSONValue, ConvertsEncodableValuesThroughTheDefaultCoder) {
    const JSONValue value = JSONValue::encoding(Sample{"n", sys::Date{12.0}, {1, 2, 3}});
    // The default coder writes bytes as Base64, so 1, 2, 3 become AQID, and a date as a number.
    // That number is whole, so Date{12.0} arrives as the integer 12, not a timestamp string, and
    // must still decode back into a date.
    EXPECT_EQ(value, JSONValue::object({{"name", "n"}, {"when", 12}, {"bytes", "AQID"}}));
    const auto back = value.decode<Sample>();
    EXPECT_EQ(back.bytes, (sys::Data{1, 2, 3}));
    EXPECT_EQ(back.when, sys::Date{12.0});
    EXPECT_THROW(JSONValue::encoding(std::numeric_limits<double>::infinity()), sys::EncodingError);
    // Fails because the name is a number where text is required, and the other two members are
    // absent.
    EXPECT_THROW(JSONValue::object({{"name", 1}}).decode<Sample>(), sys::DecodingError);
}

TEST(JSONValue, RefusesInputNestedBeyondTheDecoderLimit) {
    // Balanced brackets make the depth the only thing wrong with the text. It must end in a
    // decoding error, not in an exhausted stack; the 100 levels below still have to pass.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    try {
        decoded(deep);
        FAIL() << "decoded a document nested 100000 deep";
    } catch (const sys::DecodingError& error) {
        EXPECT_EQ(error.kind(), sys::DecodingError::Kind::dataCorrupted);
    }
    EXPECT_NO_THROW(decoded(std::string(100, '[') + std::string(100, ']')));
}

TEST(JSONValueDeathTest, ObjectLiteralWithARepeatedKeyStops) {
    // A repeated key in a literal ends the process instead of throwing, so the statement runs in a
    // child process whose error output is searched for the message.
    EXPECT_DEATH(JSONValue::object({{"a", 1}, {"a", 2}}), "duplicate keys");
}

} // namespace
} // namespace tamblin
