/*
 * Checks how a value that is one of two sides is encoded, decoded and compared. It is written as
 * an object with a single member named after the side. Decoding tries left first and then right,
 * and fails only when neither can be read.
 */
#include "libs/foundation/Either.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>

namespace tamblin {
namespace {

using IntOrText = Either<std::int64_t, std::string>;

IntOrText decoded(std::string_view text) {
    return sys::JSONDecoder().decode<IntOrText>(text);
}

TEST(Either, CodesAsAOneMemberObject) {
    EXPECT_EQ(sys::JSONEncoder().encodeToString(IntOrText::right("x")), R"({"right":"x"})");
    EXPECT_EQ(sys::JSONEncoder().encodeToString(IntOrText::left(5)), R"({"left":5})");
    EXPECT_EQ(decoded(R"({"right":"x"})"), IntOrText::right("x"));
    // With both members readable, left wins.
    EXPECT_EQ(decoded(R"({"left": 1, "right": "x"})"), IntOrText::left(1));
    // A left member of the wrong type does not end the decoding; right is tried next.
    EXPECT_EQ(decoded(R"({"left": "wrong", "right": "x"})"), IntOrText::right("x"));
}

TEST(Either, FailsWithKeyNotFoundWhenNeitherSideDecodes) {
    for (const char* text : {"{}", R"({"other": 1})", R"({"left": "a", "right": 2})"}) {
        try {
            decoded(text);
            ADD_FAILURE() << text;
        } catch (const sys::DecodingError& error) {
            EXPECT_EQ(error.kind(), sys::DecodingError::Kind::keyNotFound) << text;
            // The error names "left" even when both members were there but had the wrong types.
            EXPECT_EQ(error.key()->stringValue, "left");
            EXPECT_EQ(error.debugDescription(), "Neither left nor right could be found");
        }
    }
    try {
        // A list has no members to look up, so the error is a type mismatch and not a missing key.
        decoded("[1]");
        ADD_FAILURE() << "decoded a list";
    } catch (const sys::DecodingError& error) {
        EXPECT_EQ(error.kind(), sys::DecodingError::Kind::typeMismatch);
    }
}

TEST(Either, SidesAreNeverEqualEvenOverTheSameType) {
    using Same = Either<int, int>;
    // The side takes part in the comparison, so equal values on different sides differ.
    EXPECT_NE(Same::left(1), Same::right(1));
    EXPECT_EQ(Same::left(1), Same::left(1));
    EXPECT_EQ(Same::right(1).rightValue(), 1);
    EXPECT_FALSE(Same::right(1).leftValue().has_value());
    EXPECT_TRUE(Same::left(2).isLeft());
    EXPECT_FALSE(Same::left(2).isRight());
}

} // namespace
} // namespace tamblin
