// A value that callers attach to events, user info and session data: texts, numbers, booleans,
// dates, identifiers, lists, maps, absent values and JSON values, converted to JSON at the
// library's edge.
#pragma once

#include "libs/foundation/JSONValue.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/UUID.hpp"

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vesko {

class VeskoValue {
public:
    using Array = std::vector<VeskoValue>;
    using Map = std::map<std::string, VeskoValue>;
    struct Null {};

    VeskoValue(std::string text)
        : kind_(tamblin::JSONValue::string(std::move(text))) {}
    VeskoValue(const char* text)
        : VeskoValue(std::string(text)) {}
    VeskoValue(const sys::UUID& uuid)
        : VeskoValue(uuid.uuidString()) {}
    template <std::same_as<bool> Boolean>
    VeskoValue(Boolean value)
        : kind_(tamblin::JSONValue::bool_(value)) {}
    template <std::signed_integral Integer>
        requires(!std::same_as<Integer, bool> && !std::same_as<Integer, char>)
    VeskoValue(Integer value)
        : kind_(tamblin::JSONValue::int_(value)) {}
    // An unsigned number above the largest signed 64-bit integer has no integer form: it is
    // sent as a double, the nearest JSON number.
    template <std::unsigned_integral Integer>
        requires(!std::same_as<Integer, bool>)
    VeskoValue(Integer value)
        : kind_(fromUnsigned(value)) {}
    template <std::floating_point Floating>
    VeskoValue(Floating value)
        : kind_(tamblin::JSONValue::double_(static_cast<double>(value))) {}
    // Dates become seconds since 1970, never JSON dates.
    VeskoValue(sys::Date date)
        : kind_(date) {}
    VeskoValue(Array elements)
        : kind_(std::move(elements)) {}
    VeskoValue(Map members)
        : kind_(std::move(members)) {}
    VeskoValue(std::nullptr_t)
        : kind_(Null{}) {}
    template <class Wrapped>
    VeskoValue(const std::optional<Wrapped>& value)
        : VeskoValue(value ? VeskoValue(*value) : VeskoValue(nullptr)) {}
    // A JSON value is passed through unchanged.
    VeskoValue(tamblin::JSONValue value)
        : kind_(std::move(value)) {}

    tamblin::JSONValue jsonValue() const;

    friend bool operator==(const VeskoValue&, const VeskoValue&);

private:
    static tamblin::JSONValue fromUnsigned(std::uint64_t value);

    std::variant<tamblin::JSONValue, sys::Date, Array, Map, Null> kind_;
};

// The JSON value handed back to callers: texts, numbers, booleans, lists and maps as such, a
// JSON date as a date, and nothing for null; nulls inside lists and maps are left out.
std::optional<VeskoValue> veskoValue(const tamblin::JSONValue& value);

tamblin::JSONValue::Object jsonValues(const VeskoValue::Map& values);
VeskoValue::Map veskoValues(const tamblin::JSONValue::Object& values);

// What a caller reading stored data receives, in JSON form: the values taken back as analytics
// values and converted out again (nulls gone, dates as seconds since 1970).
tamblin::JSONValue::Object roundTripped(const tamblin::JSONValue::Object& values);

} // namespace vesko
