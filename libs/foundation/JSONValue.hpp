// The value that holds any JSON document, plus a date case, as a tree of plain values: the
// common currency between the libraries for settings, event properties and payloads.
#pragma once

#include "system/foundation/Date.hpp"
#include "system/foundation/DateFormatter.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/Hasher.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tamblin {

class JSONValue {
public:
    enum class DateFormat { iso8601, iso8601WithMilliseconds };
    static constexpr std::array<DateFormat, 2> allDateFormats{DateFormat::iso8601,
                                                              DateFormat::iso8601WithMilliseconds};
    // The process-wide formatter of a format (en_US_POSIX, UTC), made on first use.
    static const sys::DateFormatter& formatter(DateFormat format);

    using Object = std::map<std::string, JSONValue>;
    using Array = std::vector<JSONValue>;
    struct Date {
        sys::Date date;
        DateFormat format;
    };
    struct Null {};

    // The cases, in this order; the index is the case index fed to hashing.
    using Payload =
        std::variant<std::string, std::int64_t, double, bool, Object, Array, Date, Null>;

    // One constructor per case. The keyword-named cases carry a trailing underscore.
    static JSONValue string(std::string text) {
        return JSONValue(std::in_place_type<std::string>, std::move(text));
    }
    static JSONValue int_(std::int64_t value) {
        return JSONValue(std::in_place_type<std::int64_t>, value);
    }
    static JSONValue double_(double value) { return JSONValue(std::in_place_type<double>, value); }
    static JSONValue bool_(bool value) { return JSONValue(std::in_place_type<bool>, value); }
    static JSONValue object(Object members) {
        return JSONValue(std::in_place_type<Object>, std::move(members));
    }
    // A literal's keys must be distinct: a repeated key stops the program.
    static JSONValue object(std::initializer_list<std::pair<const std::string, JSONValue>> members);
    static JSONValue array(Array elements) {
        return JSONValue(std::in_place_type<Array>, std::move(elements));
    }
    static JSONValue date(sys::Date date, DateFormat format) {
        return JSONValue(std::in_place_type<Date>, Date{date, format});
    }
    static JSONValue null() { return JSONValue(std::in_place_type<Null>, Null{}); }

    // Literals: text, integers, floating-point numbers, booleans and nullptr.
    JSONValue()
        : payload_(Null{}) {}
    JSONValue(const char* text)
        : payload_(std::string(text)) {}
    JSONValue(std::string text)
        : payload_(std::move(text)) {}
    JSONValue(char character)
        : payload_(std::string(1, character)) {}
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool> && !std::same_as<Integer, char>)
    JSONValue(Integer value)
        : payload_(static_cast<std::int64_t>(value)) {}
    template <std::floating_point Floating>
    JSONValue(Floating value)
        : payload_(static_cast<double>(value)) {}
    template <std::same_as<bool> Boolean>
    JSONValue(Boolean value)
        : payload_(value) {}
    JSONValue(std::nullptr_t)
        : payload_(Null{}) {}

    // Decodes by trying, in order: integer, double, boolean, object, list, date text, text and
    // null; the first reading that succeeds gives the case.
    explicit JSONValue(const sys::Decoder& decoder);
    // The same value read from a whole JSON text without the document tree (sys::ReadsJSONText);
    // throws the decoder's dataCorrupted error for text that is not JSON.
    static JSONValue readJSONText(std::string_view text);
    void encode(sys::Encoder& encoder) const;
    // The text the JSON encoder gives this value, written without its document tree; false
    // for a number that is not finite (see sys::WritesJSONText).
    bool writeJSONText(std::string& out) const;
    // The same for the members of an object value, without making the value.
    static bool writeJSONText(const Object& members, std::string& out);

    // Any encodable value, through the default JSON encoder and decoder.
    template <class Encodable>
    static JSONValue encoding(const Encodable& value) {
        return sys::JSONDecoder().decode<JSONValue>(sys::JSONEncoder().encode(value));
    }
    template <class Decodable>
    Decodable decode() const {
        return sys::JSONDecoder().decode<Decodable>(sys::JSONEncoder().encode(*this));
    }

    const Payload& payload() const { return payload_; }

    friend bool operator==(const JSONValue& left, const JSONValue& right);
    void hash(sys::Hasher& hasher) const;
    std::uint64_t hashValue() const;

    std::string description() const;
    std::string debugDescription() const { return description(); }

private:
    template <class Case, class... Arguments>
    JSONValue(std::in_place_type_t<Case> kind, Arguments&&... arguments)
        : payload_(kind, std::forward<Arguments>(arguments)...) {}

    Payload payload_;
};

} // namespace tamblin

template <>
struct std::hash<tamblin::JSONValue> {
    std::size_t operator()(const tamblin::JSONValue& value) const { return value.hashValue(); }
};
