#include "libs/diagnostics/StorableInfo.hpp"

#include <cmath>
#include <unicode/utf8.h>

namespace lurkwell {
namespace {

tamblin::JSONValue storable(const tamblin::JSONValue& value) {
    const auto& payload = value.payload();
    if (const auto* number = std::get_if<double>(&payload)) {
        return std::isfinite(*number) ? value : tamblin::JSONValue::null();
    }
    if (const auto* text = std::get_if<std::string>(&payload)) {
        return tamblin::JSONValue(validUtf8(*text));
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
    return value;
}

} // namespace

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 character = 0;
        U8_NEXT(text.data(), offset, length, character);
        if (character < 0) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(text.substr(static_cast<std::size_t>(start),
                                   static_cast<std::size_t>(offset - start)));
        }
    }
    return out;
}

tamblin::JSONValue::Object storableInfo(tamblin::JSONValue::Object info) {
    tamblin::JSONValue::Object out;
    for (auto& [key, value] : info) {
        out.insert_or_assign(validUtf8(key), storable(value));
    }
    return out;
}

} // namespace lurkwell
