// A dictionary whose keys are enumerations with raw values, coded as a JSON object keyed by
// those raw values (text, or integers written in decimal).
#pragma once

#include "system/foundation/CodingTraits.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <charconv>
#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace tamblin {

// Specialise for a key type: `using RawValue = ...;` (std::string or an integer type),
// `static RawValue rawValue(Key)` and `static std::optional<Key> fromRawValue(const RawValue&)`.
template <class Key>
struct RawRepresentable;

template <class Key, class Value>
class RawKeyedCodableDictionary {
public:
    using RawValue = typename RawRepresentable<Key>::RawValue;
    using Dictionary = std::unordered_map<Key, Value>;

    RawKeyedCodableDictionary() = default;
    explicit RawKeyedCodableDictionary(Dictionary wrappedValue)
        : wrappedValue(std::move(wrappedValue)) {}

    Dictionary wrappedValue;

    void encode(sys::Encoder& encoder) const {
        std::map<std::string, Value> byRawValue;
        for (const auto& [key, value] : wrappedValue) {
            byRawValue.emplace(rawText(RawRepresentable<Key>::rawValue(key)), value);
        }
        encoder.encode(byRawValue);
    }

    // Fails on the first raw value that names no key; no partial dictionary is kept.
    explicit RawKeyedCodableDictionary(const sys::Decoder& decoder) {
        const auto byRawValue = decoder.decode<std::map<std::string, Value>>();
        for (const auto& [text, value] : byRawValue) {
            const std::optional<RawValue> raw = rawValue(text);
            const std::optional<Key> key =
                raw ? RawRepresentable<Key>::fromRawValue(*raw) : std::nullopt;
            if (!key) {
                throw decoder.dataCorrupted("Invalid key: cannot initialize " +
                                            sys::coding::typeName<Key>() + " from unknown " +
                                            sys::coding::typeName<RawValue>() + " value.");
            }
            wrappedValue.emplace(*key, value);
        }
    }

    friend bool operator==(const RawKeyedCodableDictionary& a, const RawKeyedCodableDictionary& b)
        requires std::equality_comparable<Value>
    {
        return a.wrappedValue == b.wrappedValue;
    }

private:
    static std::string rawText(const RawValue& raw) {
        if constexpr (std::integral<RawValue>) {
            return std::to_string(raw);
        } else {
            return raw;
        }
    }
    static std::optional<RawValue> rawValue(const std::string& text) {
        if constexpr (std::integral<RawValue>) {
            RawValue number{};
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), number);
            if (error != std::errc{} || end != text.data() + text.size()) {
                return std::nullopt;
            }
            return number;
        } else {
            return text;
        }
    }
};

} // namespace tamblin
