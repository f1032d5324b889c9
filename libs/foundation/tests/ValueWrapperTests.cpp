/*
 * Checks how small value wrappers encode to JSON, decode back and compare, with one enum and one
 * struct as payloads. Colour gets its string keys from the RawRepresentable specialisation, and
 * Point brings its own encode method and decoding constructor, so both can pass through the two
 * coding helpers. Those helpers build a new coder on each call, so the tests share no state and
 * can run in any order.
 */
#include "libs/foundation/ActorWrapped.hpp"
#include "libs/foundation/AnyEncodable.hpp"
#include "libs/foundation/Box.hpp"
#include "libs/foundation/Cached.hpp"
#include "libs/foundation/LateInit.hpp"
#include "libs/foundation/RawKeyedCodableDictionary.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace tamblin {

enum class Colour { red, green };

// The two directions must list the same pairs. rawValue answers "green" for whatever is not red,
// so a further enumerator would need its own case here as well as in fromRawValue.
template <>
struct RawRepresentable<Colour> {
    using RawValue = std::string;
    static RawValue rawValue(Colour colour) { return colour == Colour::red ? "red" : "green"; }
    static std::optional<Colour> fromRawValue(const RawValue& raw) {
        if (raw == "red") {
            return Colour::red;
        }
        if (raw == "green") {
            return Colour::green;
        }
        return std::nullopt;
    }
};

namespace {

template <class T>
std::string encoded(const T& value) {
    return sys::JSONEncoder().encodeToString(value);
}

template <class T>
T decoded(std::string_view text) {
    return sys::JSONDecoder().decode<T>(text);
}

struct Point {
    std::int64_t x = 0;
    void encode(sys::Encoder& encoder) const { encoder.encode("x", x); }
    Point() = default;
    explicit Point(const sys::Decoder& decoder)
        : x(decoder.decode<std::int64_t>("x")) {}
    friend bool operator==(const Point&, const Point&) = default;
};

TEST(AnyEncodable, EncodesExactlyAsTheWrappedValueAndNeverWrapsTwice) {
    const AnyEncodable inner(Point{});
    const AnyEncodable outer(inner);
    // The third element was wrapped twice, yet it must print as the plain object with no extra
    // level.
    const std::vector<AnyEncodable> mixed{AnyEncodable(1), AnyEncodable(std::string("a")), outer};
    EXPECT_EQ(encoded(outer), encoded(Point{}));
    EXPECT_EQ(encoded(mixed), R"([1,"a",{"x":0}])");
}

TEST(Box, SharesOneValueAndComparesByIt) {
    auto box = std::make_shared<Box<Point>>(Point{});
    // Copying the shared_ptr copies no Point, so the 4 written through alias must show up in box.
    const auto alias = box;
    (*alias)->x = 4;
    EXPECT_EQ(box->value.x, 4);
    EXPECT_LT(Box<int>(1), Box<int>(2));
    EXPECT_GE(Box<int>(2), Box<int>(2));
    EXPECT_EQ(Box<int>(3), Box<int>(3));
}

TEST(Cached, KeepsTheBytesItWasDecodedFrom) {
    const Cached<Point> absent;
    EXPECT_EQ(encoded(absent), "null");
    EXPECT_EQ(decoded<Cached<Point>>("null"), absent);

    const std::string compact = R"({"x":1})";
    const std::string spaced = R"({ "x" : 1 })";
    // The bytes say x is 1 while the value passed beside them has x at 0. Reading back 1 shows
    // that the bytes are what gets encoded and that decoding rebuilds the value from them.
    const Cached<Point> present(sys::dataFromString(compact), Point{});
    const auto back = decoded<Cached<Point>>(encoded(present));
    EXPECT_EQ(back.encoded(), sys::dataFromString(compact));
    EXPECT_EQ(back.wrappedValue()->x, 1);

    const auto fromSpaced = decoded<Cached<Point>>(
        encoded(Cached<Point>(sys::dataFromString(spaced), decoded<Point>(spaced))));
    const auto fromCompact = decoded<Cached<Point>>(
        encoded(Cached<Point>(sys::dataFromString(compact), decoded<Point>(compact))));
    EXPECT_EQ(fromSpaced.wrappedValue(), fromCompact.wrappedValue());
    // Both hold x = 1 and differ only in spacing, so equality must take in the bytes and not just
    // the value.
    EXPECT_NE(fromSpaced, fromCompact);

    const std::string notAPoint = encoded(sys::dataFromString(R"({"y":1})"));
    EXPECT_THROW(decoded<Cached<Point>>(notAPoint), sys::DecodingError);
}

TEST(ActorWrapped, SerialisesUpdatesFromManyThreads) {
    ActorWrapped<int> counter(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The threads borrow counter by reference, so they must be joined before it goes out of
        // scope. The joins also make sure that all 4 * 1000 = 4000 increments are done before the
        // value is read.
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                counter.update([](int& value) { value += 1; });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter.value(), 4000);
    counter.set(7);
    EXPECT_EQ(counter.value(), 7);
}

TEST(LateInit, IsSetOnceWrittenAndCodesAbsenceAsNull) {
    LateInit<Point> late;
    EXPECT_FALSE(late.isInitialized());
    EXPECT_EQ(encoded(late), "null");
    EXPECT_TRUE(decoded<LateInit<Point>>("null").isUninitialized());
    late.setWrappedValue(Point{});
    // The write goes through the returned reference into the stored Point, so the round trip below
    // must bring back 3.
    late.wrappedValue().x = 3;
    EXPECT_TRUE(late.isInitialized());
    EXPECT_EQ(decoded<LateInit<Point>>(encoded(late)), late);
    const LateInit<std::string> text = "set";
    EXPECT_EQ(text.wrappedValue(), "set");
}

TEST(LateInitDeathTest, ReadingBeforeSettingStopsNamingTheType) {
    const LateInit<Point> late;
    EXPECT_DEATH(late.wrappedValue(), "Trying to access Point before setting it.");
}

TEST(RawKeyedCodableDictionary, CodesByRawValueAndRefusesUnknownKeys) {
    using Dictionary = RawKeyedCodableDictionary<Colour, int>;
    const Dictionary colours({{Colour::red, 1}, {Colour::green, 2}});
    EXPECT_EQ(encoded(colours), R"({"green":2,"red":1})");
    EXPECT_EQ(decoded<Dictionary>(encoded(colours)), colours);
    EXPECT_EQ(encoded(Dictionary()), "{}");
    EXPECT_EQ(decoded<Dictionary>("{}"), Dictionary());
    // EXPECT_THROW would check the type alone; catching the error by hand lets the test look at
    // its kind and message too.
    try {
        decoded<Dictionary>(R"({"red": 1, "blue": 2})");
        FAIL() << "decoded an unknown key";
    } catch (const sys::DecodingError& error) {
        EXPECT_EQ(error.kind(), sys::DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.debugDescription(),
                  "Invalid key: cannot initialize Colour from unknown String value.");
    }
}

} // namespace
} // namespace tamblin
