/*
 * Converts between coded containers and trees of FreeFormValue. Reading recurses through
 * readValue, which sends nested containers back to decodeFreeFormObject or decodeFreeFormArray
 * with the same policy for unreadable values; writing goes through FreeFormValue::encode and the
 * two encode functions. Null members of objects are dropped on reading, so a round trip loses
 * them, whereas nulls in arrays survive.
 */
#include "platform/config/FreeFormValue.hpp"

#include <cmath>

namespace tilvane {
namespace {

// The first kind that fits, or nothing (null, or a value of no known kind).
std::optional<FreeFormValue> readValue(const sys::Decoder& value, UnreadableValue unreadable) {
    if (auto flag = value.readBool()) {
        return FreeFormValue(*flag);
    }
    // Tried before floating point, so that a whole number such as 3 keeps its 64-bit integer form.
    if (auto integer = value.readInteger()) {
        return FreeFormValue(*integer);
    }
    if (const std::string* text = value.readString()) {
        return FreeFormValue(*text);
    }
    if (auto number = value.readDouble()) {
        return FreeFormValue(*number);
    }
    if (value.isKeyedContainer()) {
        return FreeFormValue(decodeFreeFormObject(value, unreadable));
    }
    if (value.isUnkeyedContainer()) {
        return FreeFormValue(decodeFreeFormArray(value, unreadable));
    }
    // Covers null and unknown kinds alike; the callers tell them apart with decodeNil.
    return std::nullopt;
}

} // namespace

FreeFormObject decodeFreeFormObject(const sys::Decoder& container, UnreadableValue unreadable) {
    FreeFormObject object;
    container.forEachMember([&](const std::string& key, const sys::Decoder& member) {
        if (auto value = readValue(member, unreadable)) {
            object.emplace(key, std::move(*value));
        } else if (!member.decodeNil() && unreadable == UnreadableValue::fail) {
            throw member.dataCorrupted("Unable to decode value");
        }
    });
    return object;
}

FreeFormArray decodeFreeFormArray(const sys::Decoder& container, UnreadableValue unreadable) {
    FreeFormArray array;
    container.forEachElement([&](const sys::Decoder& element) {
        if (auto value = readValue(element, unreadable)) {
            array.push_back(std::move(*value));
        } else if (element.decodeNil()) {
            // Keeps later positions unchanged: [1, null, 2] gives three entries. An unreadable
            // element under drop leaves no entry, so those after it move up.
            array.emplace_back();
        } else if (unreadable == UnreadableValue::fail) {
            throw container.dataCorrupted("Unable to decode value");
        }
    });
    return array;
}

void FreeFormValue::encode(sys::Encoder& encoder) const {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::same_as<T, std::monostate>) {
                encoder.encodeNil();
            } else if constexpr (std::same_as<T, FreeFormObject>) {
                encodeFreeFormObject(encoder, v);
            } else if constexpr (std::same_as<T, FreeFormArray>) {
                encodeFreeFormArray(encoder, v);
            } else if constexpr (std::same_as<T, double>) {
                // JSON has no number form for NaN or infinity.
                if (!std::isfinite(v)) {
                    throw sys::EncodingError(encoder.codingPath(), "Invalid JSON value");
                }
                encoder.encode(v);
            } else {
                encoder.encode(v);
            }
        },
        value);
}

void encodeFreeFormObject(sys::Encoder& container, const FreeFormObject& object) {
    // The loop writes nothing for an empty object, so an empty map is encoded to mark the
    // container as an object; its int value type plays no part.
    if (object.empty()) {
        container.encode(std::map<std::string, int>{});
    }
    for (const auto& [key, value] : object) {
        container.encode(key, value);
    }
}

void encodeFreeFormArray(sys::Encoder& container, const FreeFormArray& array) {
    // The same step for arrays: without an element to append, the empty vector marks the container
    // as an array.
    if (array.empty()) {
        container.encode(std::vector<int>{});
    }
    for (const FreeFormValue& value : array) {
        container.append(value);
    }
}

} // namespace tilvane
