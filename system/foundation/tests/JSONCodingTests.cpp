/*
 * Checks JSONEncoder and JSONDecoder together through small types that read themselves from a
 * Decoder and write themselves to an Encoder. The first tests fix the written form: sorted keys,
 * absent optionals left out, dates as numbers and bytes as Base64. The others fix how input is
 * refused, by the error's kind, its coding path and its text. Most failing decodes go through one
 * helper that hands the caught error back for inspection.
 */
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>

namespace sys {
namespace {

// Members are read in the order they are declared, so an object with several faults reports the
// first of them. An absent weight and a null one both end as an empty optional.
struct Item {
    std::string name;
    std::int64_t count = 0;
    std::optional<double> weight;

    Item() = default;
    explicit Item(const Decoder& decoder)
        : name(decoder.decode<std::string>("name"))
        , count(decoder.decode<std::int64_t>("count"))
        , weight(decoder.decodeIfPresent<double>("weight")) {}
    void encode(Encoder& encoder) const {
        encoder.encode("name", name);
        encoder.encode("count", count);
        encoder.encodeIfPresent("weight", weight);
    }
};

struct Catalogue {
    std::vector<Item> items;
    Data blob;
    Date updated;

    explicit Catalogue(const Decoder& decoder)
        : items(decoder.decode<std::vector<Item>>("items"))
        , blob(decoder.decode<Data>("blob"))
        , updated(decoder.decode<Date>("updated")) {}
};

// Returns the error of a decode that is meant to fail. If the decode succeeds, a failure is
// recorded without stopping the test and a dataCorrupted error is returned, so a caller that
// expects that kind passes its own check but the test still fails. Exceptions of other types are
// not caught here.
template <class T>
DecodingError decodingError(std::string_view text) {
    try {
        JSONDecoder().decode<T>(text);
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "decoded " << text;
    return DecodingError(DecodingError::Kind::dataCorrupted, {}, "");
}

TEST(JSONCoding, RoundTripsTypesWithSortedKeysAndDefaultStrategies) {
    Item item;
    item.name = "a/b\n\"c\"";
    item.count = 3;
    // encode writes name before count, but the text has count first because the keys are sorted.
    // The empty weight leaves no key at all.
    const std::string text = JSONEncoder().encodeToString(std::vector<Item>{item});
    EXPECT_EQ(text, R"([{"count":3,"name":"a/b\n\"c\""}])");

    // 2e0 is written with an exponent but has a whole value, so it decodes as the integer 2.
    // "AAE=" stands for the two bytes 0 and 1.
    const auto catalogue = JSONDecoder().decode<Catalogue>(
        R"({"updated": 10.5, "blob": "AAE=", "items": [{"name": "x", "count": 2e0,
            "weight": 0.25}, {"name": "y", "count": 4, "weight": null}]})");
    ASSERT_EQ(catalogue.items.size(), 2U);
    EXPECT_EQ(catalogue.items[0].count, 2);
    EXPECT_EQ(catalogue.items[0].weight, 0.25);
    EXPECT_FALSE(catalogue.items[1].weight.has_value());
    EXPECT_EQ(catalogue.blob, (Data{0, 1}));
    EXPECT_EQ(catalogue.updated, Date{10.5});
    EXPECT_EQ(JSONEncoder().encodeToString(Date{10.5}), "10.5");
    EXPECT_EQ(JSONEncoder().encodeToString(Data{0, 1}), "\"AAE=\"");
}

// Every member optional: with all of them absent it is still an object, and reads back.
struct Sparse {
    std::optional<std::int64_t> value;

    Sparse() = default;
    explicit Sparse(const Decoder& decoder)
        : value(decoder.decodeIfPresent<std::int64_t>("value")) {}
    void encode(Encoder& encoder) const { encoder.encodeIfPresent("value", value); }
};

TEST(JSONCoding, AValueWithEveryMemberAbsentIsAnEmptyObjectThatReadsBack) {
    const std::string text = JSONEncoder().encodeToString(Sparse{});
    EXPECT_EQ(text, "{}");
    EXPECT_FALSE(JSONDecoder().decode<Sparse>(text).value);
    EXPECT_EQ(JSONEncoder().encodeToString(std::vector<Sparse>(2)), "[{},{}]");
}

TEST(JSONCoding, WritesDoublesInTheirShortestForm) {
    // Each text has the fewest digits that read back as the same double. 0.1 needs one digit,
    // while 0.30000000000000004 needs all of its digits because 0.3 is a different double.
    // Exponents carry a sign and at least two digits.
    const std::pair<double, const char*> cases[] = {
        {2.0, "2"},
        {0.1, "0.1"},
        {-1.5, "-1.5"},
        {1e20, "1e+20"},
        {1e-7, "1e-07"},
        {123456.75, "123456.75"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(JSONEncoder().encodeToString(value), text);
        EXPECT_EQ(JSONDecoder().decode<double>(JSONEncoder().encodeToString(value)), value);
    }
    // JSON has no number for infinity, so the encoder throws instead of writing text that a parser
    // would refuse.
    EXPECT_THROW(JSONEncoder().encodeToString(std::numeric_limits<double>::infinity()),
                 EncodingError);
}

TEST(JSONCoding, DecodingErrorsCarryTheirKindAndPath) {
    // The path names the value that failed, from the outside in: the key items, the zero-based
    // array position and then the key count.
    const auto mismatch = decodingError<Catalogue>(
        R"({"updated": 1, "blob": "", "items": [{"name": "x", "count": "2"}]})");
    EXPECT_EQ(mismatch.kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(describe(mismatch.codingPath()), "items.Index 0.count");
    EXPECT_EQ(mismatch.debugDescription(), "Expected to decode Int but found a string instead.");

    const auto missing = decodingError<Item>(R"({"count": 1})");
    EXPECT_EQ(missing.kind(), DecodingError::Kind::keyNotFound);
    // The missing key is carried by the error itself, in key().
    EXPECT_EQ(missing.key()->stringValue, "name");

    EXPECT_EQ(decodingError<Item>(R"({"name": null, "count": 1})").kind(),
              DecodingError::Kind::valueNotFound);
    // 1.5 and 1e20 are numbers, so the type fits but the value does not: one has a fraction, the
    // other is above the 64-bit limit of about 9.2e18. The 1 read as a bool below is a mismatch of
    // type instead.
    EXPECT_EQ(decodingError<std::int64_t>("1.5").kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(decodingError<std::int64_t>("1e20").kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(decodingError<Data>("\"A\"").kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(decodingError<bool>("1").kind(), DecodingError::Kind::typeMismatch);
}

TEST(JSONCoding, RefusesMalformedInput) {
    for (const char* text : {"", "{", "[1,]", "{\"a\" 1}", "nul", "\"\xFF\""}) {
        EXPECT_EQ(decodingError<std::vector<int>>(text).kind(), DecodingError::Kind::dataCorrupted)
            << text;
    }
}

TEST(JSONCoding, RefusesARawNulByteWhereverItStands) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length. As a plain C string the first text would end at its NUL
    // and look like a valid object.
    for (const std::string_view text :
         {"{\"a\":1}\0{\"a\":2}"sv, "{\"a\":1}\0"sv, "[1,\0 2]"sv, "\"a\0b\""sv, "\0"sv}) {
        EXPECT_THROW(JSONDecoder::parse(text), DecodingError) << testing::PrintToString(text);
    }
}

TEST(JSONCoding, RefusesNestingDeeperThanTheLimitWhileParsing) {
    const auto nested = [](int depth, char open, const std::string& inner, char close) {
        return std::string(static_cast<std::size_t>(depth), open) + inner +
               std::string(static_cast<std::size_t>(depth), close);
    };
    // The limit itself is still allowed; one container more is refused.
    EXPECT_NO_THROW(JSONDecoder::parse(nested(Decoder::maximumDepth, '[', "", ']')));
    EXPECT_THROW(JSONDecoder::parse(nested(Decoder::maximumDepth + 1, '[', "", ']')),
                 DecodingError);
    std::string objects;
    // The loop runs once more than the limit and the same number of closers follows, so depth is
    // the only fault in the text.
    for (int i = 0; i <= Decoder::maximumDepth; ++i) {
        objects += "{\"k\":";
    }
    objects += "1" + std::string(Decoder::maximumDepth + 1, '}');
    EXPECT_THROW(JSONDecoder::parse(objects), DecodingError);
    // Brackets inside texts are not nesting.
    EXPECT_NO_THROW(JSONDecoder::parse("[\"" + std::string(2000, '[') + "\\\"\"]"));
    // A long run of openers is refused at the limit, before any tree is built.
    const auto error = decodingError<int>(std::string(16u << 20, '['));
    // Byte 513, counted from one, is the first bracket over the limit, although 16 MiB of them
    // were given.
    EXPECT_EQ(error.debugDescription(),
              "The given data was not valid JSON: containers nested deeper than 512 at byte 513.");
}

TEST(JSONCoding, ParseErrorsTellKindAndPositionButQuoteNothing) {
    const std::string secret = "identity-token-4f9a";
    // The texts break in four ways: a stray word after a value, a value without quotes, a byte
    // that is not UTF-8 and a raw line break inside a string. The search below is for the first
    // word of the secret, so a message that quoted only its beginning would be caught too.
    for (const std::string& text :
         {"{\"token\": \"" + secret + "\" " + secret + "}", "{\"token\": " + secret + "}",
          "{\"token\": \"" + secret + "\xFF\"}", "{\"token\": \"" + secret + "\n\"}"}) {
        const auto error = decodingError<std::map<std::string, std::string>>(text);
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(std::string(error.debugDescription()).find("identity"), std::string::npos)
            << error.debugDescription();
        EXPECT_NE(error.debugDescription().find(" at byte "), std::string::npos);
    }
}

TEST(JSONCoding, TextThatIsNotUtf8IsWrittenWithReplacementCharactersAndReadsBack) {
    const std::string replacement = "\xEF\xBF\xBD";
    // One replacement character stands for each longest run that could still have begun a valid
    // character. E2 82 is such a beginning and gives one. ED cannot be followed by A0, so ED A0 80
    // gives three. The literal before "b" is split because the hex escape would otherwise take the
    // b as a further digit.
    const std::pair<std::string, std::string> cases[] = {
        {"Jos\xE9", "Jos" + replacement},
        {"\xC0\xAF", replacement + replacement},                                     // overlong
        {"\xED\xA0\x80", replacement + replacement + replacement},                   // surrogate
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement}, // > U+10FFFF
        {"a\xE2\x82"
         "b",
         "a" + replacement + "b"},               // cut short
        {"\xF0\x9F\x98", replacement},           // cut at the end
        {"\x80\xBF", replacement + replacement}, // stray continuations
        {"\xFE\xFF", replacement + replacement},
        {"ok \xE2\x82\xAC \xF0\x9F\x98\x80", "ok \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"tab\t\x01 \"q\" \xE9", "tab\t\x01 \"q\" " + replacement}, // escapes before the fault
    };
    for (const auto& [text, expected] : cases) {
        // The text is both key and value, so both ways of writing a string are covered. Reading
        // back also shows that the output is valid UTF-8, since the decoder refuses anything else.
        const Data written = JSONEncoder().encode(std::map<std::string, std::string>{{text, text}});
        const auto read = JSONDecoder().decode<std::map<std::string, std::string>>(written);
        EXPECT_EQ(read, (std::map<std::string, std::string>{{expected, expected}}))
            << testing::PrintToString(text);
    }
    EXPECT_EQ(JSONEncoder().encodeToString(std::string("\x01\t\\\xE9\x7F")),
              "\"\\u0001\\t\\\\" + replacement + "\x7F\"");
}

} // namespace
} // namespace sys
