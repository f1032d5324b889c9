// The user-tracking client: reads and requests the user's permission to be tracked across apps.
// A record of two function objects, copied freely and callable from any thread.
#pragma once

#include "libs/diagnostics/UnimplementedCall.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/runtime/Task.hpp"

#include <functional>
#include <optional>

namespace torvusertracking {

enum class AuthorizationStatus { notDetermined, restricted, denied, authorized };

// The coded form of a status: an object with one member named after the case, holding an empty
// object ({"denied": {}}). Members named after no case are ignored; anything but exactly one
// case member fails with "Invalid number of keys found, expected one.".
struct CodedAuthorizationStatus {
    AuthorizationStatus value;

    CodedAuthorizationStatus(AuthorizationStatus value)
        : value(value) {}
    explicit CodedAuthorizationStatus(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

const char* caseName(AuthorizationStatus status);

struct TorvUserTracking {
    using AuthorizationStatus = torvusertracking::AuthorizationStatus;

    std::function<AuthorizationStatus()> authorizationStatus;
    std::function<sys::Task<AuthorizationStatus>()> requestTrackingAuthorization;

    // Both answer notDetermined at once.
    static TorvUserTracking noop();
    // Each operation left out reports "TorvUserTracking.<operation>" and answers notDetermined.
    static TorvUserTracking
    failing(std::optional<std::function<AuthorizationStatus()>> authorizationStatus = std::nullopt,
            std::optional<std::function<sys::Task<AuthorizationStatus>()>>
                requestTrackingAuthorization = std::nullopt,
            lurkwell::IssueReporter report = lurkwell::reportUnimplementedCall);
};

} // namespace torvusertracking
