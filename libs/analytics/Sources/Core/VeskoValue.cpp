/*
 * Converts analytics values to JSON and back. On the way out `jsonValue` visits the held variant
 * and recurses through lists, and through maps by way of `jsonValues`; on the way back
 * `veskoValue` and `veskoValues` call each other and drop nulls at each level. The two ways are
 * not inverses, and `roundTripped` chains them to get the settled form.
 */
#include "libs/analytics/Sources/Core/VeskoValue.hpp"

#include <limits>

namespace vesko {

tamblin::JSONValue VeskoValue::fromUnsigned(std::uint64_t value) {
    // 9223372036854775807 still fits and stays an integer; 9223372036854775808 goes out as a
    // double, since the cast below would turn it negative.
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return tamblin::JSONValue::double_(static_cast<double>(value));
    }
    return tamblin::JSONValue::int_(static_cast<std::int64_t>(value));
}

tamblin::JSONValue VeskoValue::jsonValue() const {
    struct Visitor {
        tamblin::JSONValue operator()(const tamblin::JSONValue& value) const { return value; }
        // Once converted, a date is a plain number, and `veskoValue` gives it back as a number.
        tamblin::JSONValue operator()(const sys::Date& date) const {
            return tamblin::JSONValue::double_(date.timeIntervalSince1970());
        }
        tamblin::JSONValue operator()(const Array& elements) const {
            tamblin::JSONValue::Array converted;
            converted.reserve(elements.size());
            for (const VeskoValue& element : elements) {
                converted.push_back(element.jsonValue());
            }
            return tamblin::JSONValue::array(std::move(converted));
        }
        tamblin::JSONValue operator()(const Map& members) const {
            return tamblin::JSONValue::object(jsonValues(members));
        }
        tamblin::JSONValue operator()(const Null&) const { return tamblin::JSONValue::null(); }
    };
    return std::visit(Visitor{}, kind_);
}

// Compares the JSON forms, so a date ten seconds after 1970 equals the number 10.0.
bool operator==(const VeskoValue& left, const VeskoValue& right) {
    return left.jsonValue() == right.jsonValue();
}

std::optional<VeskoValue> veskoValue(const tamblin::JSONValue& value) {
    using tamblin::JSONValue;
    const JSONValue::Payload& payload = value.payload();
    if (std::holds_alternative<JSONValue::Null>(payload)) {
        return std::nullopt;
    }
    if (const auto* date = std::get_if<JSONValue::Date>(&payload)) {
        return VeskoValue(date->date);
    }
    if (const auto* members = std::get_if<JSONValue::Object>(&payload)) {
        return VeskoValue(veskoValues(*members));
    }
    if (const auto* elements = std::get_if<JSONValue::Array>(&payload)) {
        VeskoValue::Array converted;
        for (const JSONValue& element : *elements) {
            // A skipped null moves the later elements up: [1, null, 2] comes back as [1, 2].
            if (auto back = veskoValue(element)) {
                converted.push_back(std::move(*back));
            }
        }
        return VeskoValue(std::move(converted));
    }
    return VeskoValue(value);
}

tamblin::JSONValue::Object jsonValues(const VeskoValue::Map& values) {
    tamblin::JSONValue::Object converted;
    for (const auto& [key, value] : values) {
        converted.emplace(key, value.jsonValue());
    }
    return converted;
}

VeskoValue::Map veskoValues(const tamblin::JSONValue::Object& values) {
    VeskoValue::Map converted;
    for (const auto& [key, value] : values) {
        if (auto back = veskoValue(value)) {
            converted.emplace(key, std::move(*back));
        }
    }
    return converted;
}

// {"a": null, "d": a JSON date at 10 s} becomes {"d": 10.0}.
tamblin::JSONValue::Object roundTripped(const tamblin::JSONValue::Object& values) {
    return jsonValues(veskoValues(values));
}

} // namespace vesko
