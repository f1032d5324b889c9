/*
 * Info is cleaned by two functions that call each other: storableInfo repairs the keys of one
 * object and passes its values to storable, which goes back to storableInfo for a nested object
 * and to itself for array elements.
 */
#include "libs/diagnostics/StorableInfo.hpp"

#include "system/foundation/Unicode.hpp"

#include <cmath>

namespace lurkwell {
namespace {

tamblin::JSONValue storable(const tamblin::JSONValue& value) {
    const auto& payload = value.payload();
    if (const auto* number = std::get_if<double>(&payload)) {
        return std::isfinite(*number) ? value : tamblin::JSONValue::null();
    }
    if (const auto* text = std::get_if<std::string>(&payload)) {
        return tamblin::JSONValue(sys::unicode::replacingInvalidUtf8(*text));
    }
    if (const auto* object = std::get_if<tamblin::JSONValue::Object>(&payload)) {
        return tamblin::JSONValue::object(storableInfo(*object));
    }
    if (const auto* array = std::get_if<tamblin::JSONValue::Array>(&payload)) {
        tamblin::JSONValue::Array elements;
        elements.reserve(array->size());
        for (const tamblin::JSONValue& element : *array) {
            elements.push_back(storable(element));
        }
        return tamblin::JSONValue::array(std::move(elements));
    }
    // Kinds not handled above pass through unchanged.
    return value;
}

} // namespace

tamblin::JSONValue::Object storableInfo(tamblin::JSONValue::Object info) {
    tamblin::JSONValue::Object out;
    for (auto& [key, value] : info) {
        // Two different broken keys can turn into the same text; insert_or_assign then keeps the
        // value visited last.
        out.insert_or_assign(sys::unicode::replacingInvalidUtf8(key), storable(value));
    }
    return out;
}

} // namespace lurkwell
