// Checked conversions between the stores' typed values and property-list values.
#pragma once

#include "system/defaults/PropertyListValue.hpp"

#include <concepts>
#include <cstdint>
#include <optional>
#include <vector>

namespace storages {

template <class T>
struct PropertyListConversion {
    // T is one of the property-list kinds.
    static std::optional<T> from(const sys::PropertyListValue& value) { return value.as<T>(); }
    static sys::PropertyListValue to(const T& value) { return sys::PropertyListValue(value); }
};

// An array of E: every element must convert, else nothing. Bytes and property-list arrays are
// kinds of their own, kept as they are.
template <class E>
    requires(!std::same_as<E, std::uint8_t> && !std::same_as<E, sys::PropertyListValue>)
struct PropertyListConversion<std::vector<E>> {
    static std::optional<std::vector<E>> from(const sys::PropertyListValue& value) {
        const auto* elements = std::get_if<sys::PropertyListValue::Array>(&value.storage());
        if (!elements) {
            return std::nullopt;
        }
        std::vector<E> converted;
        converted.reserve(elements->size());
        for (const auto& element : *elements) {
            auto one = PropertyListConversion<E>::from(element);
            if (!one) {
                return std::nullopt;
            }
            converted.push_back(std::move(*one));
        }
        return converted;
    }

    static sys::PropertyListValue to(const std::vector<E>& values) {
        sys::PropertyListValue::Array elements;
        elements.reserve(values.size());
        for (const auto& value : values) {
            elements.push_back(PropertyListConversion<E>::to(value));
        }
        return elements;
    }
};

} // namespace storages
