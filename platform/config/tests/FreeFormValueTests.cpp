/*
 * Checks the conversion between JSON and values whose kind is known only at run time. Small
 * wrapper types let the decoder and encoder reach the free functions that do the work. The tests
 * look into a value with get, which yields a null pointer when the value holds another kind, and
 * they also cover the round trip and the refusal of numbers that JSON cannot express.
 */
#include "platform/config/FreeFormValue.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace tilvane {
namespace {

// Constructible from a Decoder, which is what JSONDecoder::decode is given here to build; the
// object helper then takes the value out.
struct Object {
    FreeFormObject value;
    explicit Object(const sys::Decoder& decoder)
        : value(decodeFreeFormObject(decoder)) {}
};
struct Array {
    FreeFormArray value;
    explicit Array(const sys::Decoder& decoder)
        : value(decodeFreeFormArray(decoder)) {}
};

FreeFormObject object(const char* json) {
    return sys::JSONDecoder().decode<Object>(std::string_view(json)).value;
}
FreeFormArray array(const char* json) {
    return sys::JSONDecoder().decode<Array>(std::string_view(json)).value;
}

TEST(FreeFormValue, ReadsEachKindAsTheFirstThatFits) {
    const FreeFormObject read = object(R"({"b":true,"i":2,"d":2.5,"s":"x","n":null,
                                           "o":{"k":1.5},"a":[1,"x",[true],{"k":1.5},null]})");
    // A null member of an object is dropped, while a null in an array stays as std::monostate, so
    // the elements after it keep their positions.
    EXPECT_EQ(read.count("n"), 0u);
    ASSERT_NE(read.at("b").get<bool>(), nullptr);
    EXPECT_TRUE(*read.at("b").get<bool>());
    // true must be held as a bool and not as the integer 1. Likewise 2 is held as an integer, and
    // only 2.5 becomes a double.
    EXPECT_EQ(read.at("b").get<std::int64_t>(), nullptr);
    EXPECT_EQ(*read.at("i").get<std::int64_t>(), 2);
    EXPECT_EQ(*read.at("d").get<double>(), 2.5);
    EXPECT_EQ(*read.at("s").get<std::string>(), "x");
    EXPECT_EQ(*read.at("o").get<FreeFormObject>()->at("k").get<double>(), 1.5);
    const FreeFormArray& list = *read.at("a").get<FreeFormArray>();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(*list[0].get<std::int64_t>(), 1);
    EXPECT_EQ(*list[1].get<std::string>(), "x");
    EXPECT_TRUE(*list[2].get<FreeFormArray>()->at(0).get<bool>());
    EXPECT_EQ(*list[3].get<FreeFormObject>()->at("k").get<double>(), 1.5);
    EXPECT_NE(list[4].get<std::monostate>(), nullptr);

    EXPECT_TRUE(object("{}").empty());
    EXPECT_TRUE(array("[]").empty());
    EXPECT_EQ(array("[null]").size(), 1u);
}

TEST(FreeFormValue, WritesBackWhatItRead) {
    const FreeFormObject read = object(R"({"flag":true,"count":3,"name":"a","gone":null,
                                           "list":[1,null,2.5],"empty":{}})");
    struct Writer {
        const FreeFormObject& object;
        void encode(sys::Encoder& encoder) const { encodeFreeFormObject(encoder, object); }
    };
    const std::string text = sys::JSONEncoder().encodeToString(Writer{read});
    // "gone" was dropped on reading, the null inside the list survives, and 3 comes back without a
    // decimal part. Keys are in alphabetical order, not in the order of the input.
    EXPECT_EQ(text, R"({"count":3,"empty":{},"flag":true,"list":[1,null,2.5],"name":"a"})");
    EXPECT_EQ(object(text.c_str()), read);
}

TEST(FreeFormValue, RefusesANumberItCannotWriteAtItsPath) {
    struct Writer {
        FreeFormObject object;
        void encode(sys::Encoder& encoder) const { encodeFreeFormObject(encoder, object); }
    };
    // NaN has no JSON form. The valid 1.0 before it puts the bad element at index 1, which the
    // path "list.Index 1" must show.
    const FreeFormObject bad{{"list", FreeFormArray{1.0, std::nan("")}}};
    try {
        sys::JSONEncoder().encodeToString(Writer{bad});
        // Reached only if encoding did not throw. FAIL returns from the test instead of throwing,
        // so the handler below does not swallow it.
        FAIL();
    } catch (const sys::EncodingError& error) {
        EXPECT_EQ(error.debugDescription(), "Invalid JSON value");
        EXPECT_EQ(sys::describe(error.codingPath()), "list.Index 1");
    }
}

} // namespace
} // namespace tilvane
