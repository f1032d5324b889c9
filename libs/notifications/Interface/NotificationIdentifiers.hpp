// The identifier of a notification request and the identifier of the action the user chose on
// a delivered notification: distinct types over one text, coded as that text.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <compare>
#include <functional>
#include <string>

namespace torvusernotifications {

template <class Tag>
struct TaggedIdentifier {
    std::string rawValue;

    TaggedIdentifier() = default;
    explicit TaggedIdentifier(std::string text)
        : rawValue(std::move(text)) {}
    explicit TaggedIdentifier(const sys::Decoder& decoder)
        : rawValue(decoder.decode<std::string>()) {}
    void encode(sys::Encoder& encoder) const { encoder.encode(rawValue); }

    friend auto operator<=>(const TaggedIdentifier&, const TaggedIdentifier&) = default;
};

struct NotificationIDTag {};
using NotificationID = TaggedIdentifier<NotificationIDTag>;

struct ActionID : TaggedIdentifier<struct ActionIDTag> {
    using TaggedIdentifier::TaggedIdentifier;

    // The user dismissed the notification / opened it without choosing an action.
    bool isDismissAction() const;
    bool isDefaultAction() const;
};

} // namespace torvusernotifications

template <class Tag>
struct std::hash<torvusernotifications::TaggedIdentifier<Tag>> {
    std::size_t operator()(const torvusernotifications::TaggedIdentifier<Tag>& id) const {
        return std::hash<std::string>()(id.rawValue);
    }
};

template <>
struct std::hash<torvusernotifications::ActionID> {
    std::size_t operator()(const torvusernotifications::ActionID& id) const {
        return std::hash<std::string>()(id.rawValue);
    }
};
