// The free-form JSON value that crosses the script bridge: text, integer, double, truth value,
// object, array, date (seven components) or null. The kinds stay explicit: a JSON 0 or 1 is an
// integer and never a truth value, a JSON true never a number; text is never read as a date.
#pragma once

#include "libs/foundation/JSONValue.hpp"
#include "libs/webapp/Implementation/Events/WireletDate.hpp"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace wirelet {

class WireletJSONValue {
public:
    using Object = std::map<std::string, WireletJSONValue>;
    using Array = std::vector<WireletJSONValue>;
    struct Null {
        friend bool operator==(Null, Null) = default;
    };
    // The cases, in this order.
    using Payload =
        std::variant<std::string, std::int64_t, double, bool, Object, Array, WireletDate, Null>;

    // Literals of every JSON kind.
    WireletJSONValue()
        : payload_(Null{}) {}
    WireletJSONValue(std::nullptr_t)
        : payload_(Null{}) {}
    WireletJSONValue(const char* text)
        : payload_(std::string(text)) {}
    WireletJSONValue(std::string text)
        : payload_(std::move(text)) {}
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool> && !std::same_as<Integer, char>)
    WireletJSONValue(Integer value)
        : payload_(static_cast<std::int64_t>(value)) {}
    template <std::floating_point Floating>
    WireletJSONValue(Floating value)
        : payload_(static_cast<double>(value)) {}
    template <std::same_as<bool> Boolean>
    WireletJSONValue(Boolean value)
        : payload_(value) {}
    WireletJSONValue(Object members)
        : payload_(std::move(members)) {}
    WireletJSONValue(Array elements)
        : payload_(std::move(elements)) {}
    WireletJSONValue(WireletDate date)
        : payload_(date) {}
    // A map literal; a repeated key stops the program.
    static WireletJSONValue
    object(std::initializer_list<std::pair<const std::string, WireletJSONValue>> members);

    // Reads integer, double, truth value, object, array, text, else null; never fails on a
    // JSON value. (Every JSON object is an object, so no date is ever read back.)
    explicit WireletJSONValue(const sys::Decoder& decoder);
    // A date writes its seven members; a double that is not finite fails.
    void encode(sys::Encoder& encoder) const;

    // Any encodable value through its JSON text; fails with the encoder's error.
    template <class Encodable>
    static WireletJSONValue encoding(const Encodable& value) {
        return sys::JSONDecoder().decode<WireletJSONValue>(
            sys::JSONEncoder().encodeToString(value));
    }
    // This value's JSON text decoded as T; fails with the encoder's or the decoder's error.
    template <class Decodable>
    Decodable decoded() const {
        return sys::JSONDecoder().decode<Decodable>(sys::JSONEncoder().encodeToString(*this));
    }

    // The foundation value, case for case; a date becomes its moment (the distant past when
    // its components make none) with the millisecond ISO 8601 format.
    tamblin::JSONValue jsonValue() const;

    // Texts quoted, numbers in the standard form, maps as ["k": v], lists as [a, b], null as
    // "nil", dates as their text.
    std::string description() const;

    const Payload& payload() const { return payload_; }
    friend bool operator==(const WireletJSONValue&, const WireletJSONValue&) = default;

private:
    Payload payload_;
};

// 0001-01-01 00:00:00 UTC, the platform's distant past.
inline constexpr sys::Date distantPast{-63114076800.0};

} // namespace wirelet
