// Stands for the platform's decoder of the coding model, over a parsed JSON document: a value
// is read from one position of the document as a single value, a keyed container (object) or
// an unkeyed container (list). Types decode themselves through a constructor taking a
// `const sys::Decoder&`; numbers, booleans, texts, Data (Base64 text), Date (seconds since
// 2001-01-01), optionals, vectors and text-keyed maps decode here.
#pragma once

#include "system/foundation/Base64.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/CodingTraits.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

namespace sys {

using JSONNode = nlohmann::json;

class Decoder {
public:
    // Containers nested deeper than this are refused as corrupted data.
    static constexpr int maximumDepth = 512;

    explicit Decoder(const JSONNode& root)
        : node_(&root) {}

    CodingPath codingPath() const;

    // Single value.
    bool decodeNil() const { return node_->is_null(); }
    template <class T>
    T decode() const;

    // Readings of a single value that do not fail: absent when the value is not of that kind.
    // A number reads as an integer when it is a whole number within the signed 64-bit range,
    // however it was written (2, 2.0, 1e3).
    std::optional<std::int64_t> readInteger() const;
    // The reading of a floating-point number as an integer by the rule above.
    static std::optional<std::int64_t> wholeNumber(double value);
    std::optional<double> readDouble() const;
    std::optional<bool> readBool() const;
    const std::string* readString() const { return node_->get_ptr<const std::string*>(); }
    bool isKeyedContainer() const { return node_->is_object(); }
    bool isUnkeyedContainer() const { return node_->is_array(); }

    // Keyed container. Each throws typeMismatch when the value is not an object.
    void requireKeyedContainer() const;
    bool contains(std::string_view key) const;
    template <class T>
    T decode(std::string_view key) const;
    // Absent when the key is missing or holds null.
    template <class T>
    std::optional<T> decodeIfPresent(std::string_view key) const;
    // Calls body(const std::string& key, const Decoder& value) for each member.
    template <class Body>
    void forEachMember(Body&& body) const;

    // Unkeyed container. Calls body(const Decoder& element) for each element in order.
    template <class Body>
    void forEachElement(Body&& body) const;

    // Errors made for this position.
    DecodingError typeMismatch(const std::string& typeName, std::string description) const;
    DecodingError dataCorrupted(std::string description) const;

private:
    Decoder(const JSONNode& node, const Decoder& parent, std::string_view key, int index)
        : node_(&node)
        , parent_(&parent)
        , key_(key)
        , index_(index)
        , depth_(parent.depth_ + 1) {
        if (depth_ > maximumDepth) {
            throw parent.dataCorrupted("Too many nested arrays or dictionaries.");
        }
    }

    template <class T>
    T decodeNumber() const;
    DecodingError mismatchFor(const std::string& typeName) const;
    DecodingError valueNotFound(const std::string& typeName) const;
    const JSONNode& requireMember(std::string_view key) const;

    const JSONNode* node_;
    const Decoder* parent_ = nullptr;
    std::string_view key_;
    int index_ = -1;
    int depth_ = 0;
};

template <class T>
T Decoder::decode() const {
    if constexpr (coding::isOptional<T>) {
        if (decodeNil()) {
            return std::nullopt;
        }
        return decode<typename T::value_type>();
    } else {
        if (decodeNil() && !std::is_constructible_v<T, const Decoder&>) {
            throw valueNotFound(coding::typeName<T>());
        }
        if constexpr (std::same_as<T, bool>) {
            if (auto flag = readBool()) {
                return *flag;
            }
            throw mismatchFor("Bool");
        } else if constexpr (std::integral<T> || std::floating_point<T>) {
            return decodeNumber<T>();
        } else if constexpr (std::same_as<T, std::string>) {
            if (const std::string* text = readString()) {
                return *text;
            }
            throw mismatchFor("String");
        } else if constexpr (std::same_as<T, Data>) {
            const std::string* text = readString();
            if (!text) {
                throw mismatchFor("String");
            }
            if (auto data = dataFromBase64(*text)) {
                return std::move(*data);
            }
            throw dataCorrupted("Encountered Data is not valid Base64.");
        } else if constexpr (std::same_as<T, Date>) {
            return Date{decodeNumber<double>()};
        } else if constexpr (coding::isList<T>) {
            if (!isUnkeyedContainer()) {
                throw mismatchFor("Array");
            }
            T list;
            list.reserve(node_->size());
            forEachElement([&](const Decoder& element) {
                list.push_back(element.decode<typename T::value_type>());
            });
            return list;
        } else if constexpr (coding::isTextKeyedMap<T>) {
            requireKeyedContainer();
            T map;
            forEachMember([&](const std::string& key, const Decoder& value) {
                map.emplace(key, value.decode<typename T::mapped_type>());
            });
            return map;
        } else {
            static_assert(std::is_constructible_v<T, const Decoder&>,
                          "a decodable type has a constructor taking a const sys::Decoder&");
            return T(*this);
        }
    }
}

template <class T>
T Decoder::decodeNumber() const {
    if constexpr (std::floating_point<T>) {
        if (auto number = readDouble()) {
            return static_cast<T>(*number);
        }
        throw mismatchFor("Double");
    } else {
        if (!node_->is_number()) {
            throw mismatchFor("Int");
        }
        const auto integer = readInteger();
        if (node_->is_number_unsigned() && !integer) {
            const auto value = node_->get<std::uint64_t>();
            if (std::in_range<T>(value)) {
                return static_cast<T>(value);
            }
        } else if (integer && std::in_range<T>(*integer)) {
            return static_cast<T>(*integer);
        }
        throw dataCorrupted("Parsed JSON number does not fit in " + coding::typeName<T>() + ".");
    }
}

template <class T>
T Decoder::decode(std::string_view key) const {
    const Decoder member(requireMember(key), *this, key, -1);
    return member.decode<T>();
}

template <class T>
std::optional<T> Decoder::decodeIfPresent(std::string_view key) const {
    requireKeyedContainer();
    const auto found = node_->find(key);
    if (found == node_->end() || found->is_null()) {
        return std::nullopt;
    }
    const Decoder member(*found, *this, key, -1);
    return member.decode<T>();
}

template <class Body>
void Decoder::forEachMember(Body&& body) const {
    requireKeyedContainer();
    for (auto it = node_->begin(); it != node_->end(); ++it) {
        const std::string& key = it.key();
        const Decoder member(it.value(), *this, key, -1);
        body(key, member);
    }
}

template <class Body>
void Decoder::forEachElement(Body&& body) const {
    if (!isUnkeyedContainer()) {
        throw mismatchFor("Array");
    }
    int index = 0;
    for (const JSONNode& element : *node_) {
        const Decoder decoder(element, *this, {}, index++);
        body(decoder);
    }
}

} // namespace sys
