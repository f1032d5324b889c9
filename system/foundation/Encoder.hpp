// Stands for the platform's encoder of the coding model, building a JSON document: a value is
// written into one position as a single value, a keyed container (object) or an unkeyed
// container (list). Types encode themselves through a member `void encode(sys::Encoder&) const`;
// numbers, booleans, texts, Data (as Base64 text), Date (as seconds since 2001-01-01),
// optionals (absent as null), vectors and text-keyed maps encode here.
#pragma once

#include "system/foundation/Base64.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/CodingTraits.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

namespace sys {

using JSONNode = nlohmann::json;

class Encoder {
public:
    explicit Encoder(JSONNode& root)
        : node_(&root) {}

    CodingPath codingPath() const;

    // Single value.
    template <class T>
    void encode(const T& value);
    void encodeNil() { *node_ = nullptr; }

    // Keyed container: writes a member (the value becomes an object).
    template <class T>
    void encode(std::string_view key, const T& value);
    // Writes nothing when the value is absent; the value is an object all the same.
    template <class T>
    void encodeIfPresent(std::string_view key, const std::optional<T>& value);

    // Unkeyed container: appends an element (the value becomes a list).
    template <class T>
    void append(const T& value);

private:
    Encoder(JSONNode& node, const Encoder& parent, std::string_view key, int index)
        : node_(&node)
        , parent_(&parent)
        , key_(key)
        , index_(index) {}

    void encodeDouble(double value);

    JSONNode* node_;
    const Encoder* parent_ = nullptr;
    std::string_view key_;
    int index_ = -1;
};

template <class T>
void Encoder::encode(const T& value) {
    if constexpr (coding::isOptional<T>) {
        if (value) {
            encode(*value);
        } else {
            encodeNil();
        }
    } else if constexpr (std::same_as<T, bool>) {
        *node_ = value;
    } else if constexpr (std::integral<T>) {
        *node_ = value;
    } else if constexpr (std::floating_point<T>) {
        encodeDouble(static_cast<double>(value));
    } else if constexpr (std::same_as<T, std::string>) {
        *node_ = value;
    } else if constexpr (std::same_as<T, Data>) {
        *node_ = base64EncodedString(value);
    } else if constexpr (std::same_as<T, Date>) {
        encodeDouble(value.timeIntervalSinceReferenceDate);
    } else if constexpr (coding::isList<T>) {
        *node_ = JSONNode::array();
        for (const auto& element : value) {
            append(element);
        }
    } else if constexpr (coding::isTextKeyedMap<T>) {
        *node_ = JSONNode::object();
        for (const auto& [key, member] : value) {
            encode(key, member);
        }
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        *node_ = std::string(std::string_view(value));
    } else {
        value.encode(*this);
    }
}

template <class T>
void Encoder::encode(std::string_view key, const T& value) {
    if (!node_->is_object()) {
        *node_ = JSONNode::object();
    }
    // Members of sorted maps come in key order: each goes to the end without a search.
    auto& members = node_->get_ref<JSONNode::object_t&>();
    JSONNode& slot = members.empty() || members.rbegin()->first < key
                         ? members.emplace_hint(members.end(), key, nullptr)->second
                         : members[std::string(key)];
    Encoder member(slot, *this, key, -1);
    member.encode(value);
}

template <class T>
void Encoder::encodeIfPresent(std::string_view key, const std::optional<T>& value) {
    if (value) {
        encode(key, *value);
    } else if (!node_->is_object()) {
        *node_ = JSONNode::object(); // still a keyed value: one with every member absent is {}
    }
}

template <class T>
void Encoder::append(const T& value) {
    if (!node_->is_array()) {
        *node_ = JSONNode::array();
    }
    const int index = static_cast<int>(node_->size());
    node_->push_back(nullptr);
    Encoder element(node_->back(), *this, {}, index);
    element.encode(value);
}

} // namespace sys
