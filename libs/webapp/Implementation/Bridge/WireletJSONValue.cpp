/*
 * Moves a JSON value between its forms: built from a literal or a decoder, and written to an
 * encoder, a tamblin::JSONValue or readable text. The value is one variant, `payload_`; the
 * decoding constructor picks its alternative by trying the decoder's readers in turn, and the
 * three outputs visit it and choose a branch by type at compile time. Objects and arrays hold
 * further values, so jsonValue and description call themselves for each member.
 */
#include "libs/webapp/Implementation/Bridge/WireletJSONValue.hpp"

#include "system/foundation/NumberDescription.hpp"
#include "system/runtime/Fatal.hpp"

namespace wirelet {

WireletJSONValue WireletJSONValue::object(
    std::initializer_list<std::pair<const std::string, WireletJSONValue>> members) {
    Object object;
    for (const auto& member : members) {
        // insert keeps the first of two equal keys and returns false for the second, so a repeated
        // key is fatal instead of silently losing a member.
        if (!object.insert(member).second) {
            sys::fatal("Duplicate key in a JSON object literal: " + member.first);
        }
    }
    return WireletJSONValue(std::move(object));
}

WireletJSONValue::WireletJSONValue(const sys::Decoder& decoder) {
    // Integers are tried before doubles, so 3 stays an integer and 3.5 falls through to the
    // double. Date text stays a string, as no branch makes a WireletDate.
    if (const auto integer = decoder.readInteger()) {
        payload_ = *integer;
    } else if (const auto number = decoder.readDouble()) {
        payload_ = *number;
    } else if (const auto flag = decoder.readBool()) {
        payload_ = *flag;
    } else if (decoder.isKeyedContainer()) {
        payload_ = decoder.decode<Object>();
    } else if (decoder.isUnkeyedContainer()) {
        payload_ = decoder.decode<Array>();
    } else if (const std::string* text = decoder.readString()) {
        payload_ = *text;
    } else {
        payload_ = Null{};
    }
}

void WireletJSONValue::encode(sys::Encoder& encoder) const {
    std::visit(
        [&encoder](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            // Null is a marker without a value of its own, so it needs a separate call.
            if constexpr (std::same_as<Value, Null>) {
                encoder.encodeNil();
            } else {
                encoder.encode(value);
            }
        },
        payload_);
}

tamblin::JSONValue WireletJSONValue::jsonValue() const {
    using tamblin::JSONValue;
    return std::visit(
        [](const auto& value) -> JSONValue {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::same_as<Value, Null>) {
                return JSONValue::null();
            } else if constexpr (std::same_as<Value, Object>) {
                JSONValue::Object members;
                for (const auto& [key, member] : value) {
                    members.emplace(key, member.jsonValue());
                }
                return JSONValue::object(std::move(members));
            } else if constexpr (std::same_as<Value, Array>) {
                JSONValue::Array elements;
                elements.reserve(value.size());
                for (const auto& element : value) {
                    elements.push_back(element.jsonValue());
                }
                return JSONValue::array(std::move(elements));
            } else if constexpr (std::same_as<Value, WireletDate>) {
                // A date without a value becomes distantPast, so the result is still a date and
                // not null.
                return JSONValue::date(value.date().value_or(distantPast),
                                       JSONValue::DateFormat::iso8601WithMilliseconds);
            } else {
                return JSONValue(value);
            }
        },
        payload_);
}

std::string WireletJSONValue::description() const {
    // Text is quoted but not escaped, so the result is for reading, not for parsing.
    return std::visit(
        [](const auto& value) -> std::string {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::same_as<Value, Null>) {
                return "nil";
            } else if constexpr (std::same_as<Value, std::string>) {
                return "\"" + value + "\"";
            } else if constexpr (std::same_as<Value, bool>) {
                return value ? "true" : "false";
            } else if constexpr (std::same_as<Value, std::int64_t>) {
                return std::to_string(value);
            } else if constexpr (std::same_as<Value, double>) {
                return sys::description(value);
            } else if constexpr (std::same_as<Value, WireletDate>) {
                return value.description();
            } else if constexpr (std::same_as<Value, Object>) {
                // An empty object shows as [:], which keeps it apart from an empty array, [].
                if (value.empty()) {
                    return "[:]";
                }
                std::string text = "[";
                for (const auto& [key, member] : value) {
                    // A size of 1 means only the bracket is there, so the first member gets no
                    // comma: {"a":1,"b":[true]} gives ["a": 1, "b": [true]].
                    text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + member.description();
                }
                return text + "]";
            } else {
                std::string text = "[";
                for (const auto& element : value) {
                    text += (text.size() > 1 ? ", " : "") + element.description();
                }
                return text + "]";
            }
        },
        payload_);
}

} // namespace wirelet
