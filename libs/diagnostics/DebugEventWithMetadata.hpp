// The stored form of an accepted diagnostic event: a fresh identifier, the event's fields with
// the call site set on its info, and the moment it was accepted.
#pragma once

#include "libs/diagnostics/DebugEvent.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/UUID.hpp"

#include <cstdint>

namespace lurkwell {

struct DebugEventWithMetadata {
    sys::UUID id;
    DebugEvent::Severity severity;
    std::vector<std::string> categories;
    std::optional<std::string> description;
    std::optional<std::string> errorCode;
    // The event's info with "file", "function" and "line" (as text) set on it.
    tamblin::JSONValue::Object info;
    double createdAt; // seconds since 1970-01-01 00:00:00 UTC

    DebugEventWithMetadata(const DebugEvent& event, sys::UUID id, sys::Date createdAt,
                           const std::string& file, const std::string& function,
                           std::uint64_t line);

    // Keys "id", "severity", "categories", "description" and "errorCode" (left out when absent),
    // "info" and "createdAt".
    explicit DebugEventWithMetadata(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;

    friend bool operator==(const DebugEventWithMetadata&, const DebugEventWithMetadata&) = default;
};

} // namespace lurkwell
