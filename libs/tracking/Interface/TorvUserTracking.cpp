/*
 * Converts the permission status to and from its coded form and builds the no-op and failing
 * clients. caseName gives the member name for both directions: encoding writes that one member,
 * and decoding looks up the name of each status in turn and accepts exactly one match. Neither
 * client asks the system; a failing one also reports each call to an operation that was left out.
 */
#include "libs/tracking/Interface/TorvUserTracking.hpp"

#include <array>
#include <string>

namespace torvusertracking {
namespace {

// The decoder tries only the statuses listed here, so one missing from the list could not be read
// back.
constexpr std::array allStatuses{AuthorizationStatus::notDetermined,
                                 AuthorizationStatus::restricted, AuthorizationStatus::denied,
                                 AuthorizationStatus::authorized};

// A member that must hold an object; its own members are ignored.
struct EmptyObject {
    EmptyObject() = default;
    explicit EmptyObject(const sys::Decoder& decoder) { decoder.requireKeyedContainer(); }
    void encode(sys::Encoder& encoder) const { encoder.encode(std::map<std::string, int>{}); }
};

sys::Task<AuthorizationStatus> answer(AuthorizationStatus status) {
    co_return status;
}

} // namespace

const char* caseName(AuthorizationStatus status) {
    switch (status) {
    case AuthorizationStatus::notDetermined:
        return "notDetermined";
    case AuthorizationStatus::restricted:
        return "restricted";
    case AuthorizationStatus::denied:
        return "denied";
    case AuthorizationStatus::authorized:
        return "authorized";
    }
    // Reached only by a value outside the four cases, such as one cast from an integer.
    return "";
}

CodedAuthorizationStatus::CodedAuthorizationStatus(const sys::Decoder& decoder)
    : value(AuthorizationStatus::notDetermined) {
    decoder.requireKeyedContainer();
    int found = 0;
    // Does not stop at the first match, because two must be told from one: "denied" with
    // "authorized" gives found = 2 and fails, while "denied" with "other" gives 1.
    for (const AuthorizationStatus candidate : allStatuses) {
        if (decoder.contains(caseName(candidate))) {
            ++found;
            value = candidate;
        }
    }
    if (found != 1) {
        throw decoder.typeMismatch("AuthorizationStatus",
                                   "Invalid number of keys found, expected one.");
    }
    // Decoded only for its check, and the result is dropped: {"denied":3} has the right number of
    // keys but throws here.
    decoder.decode<EmptyObject>(caseName(value));
}

void CodedAuthorizationStatus::encode(sys::Encoder& encoder) const {
    encoder.encode(caseName(value), EmptyObject());
}

TorvUserTracking TorvUserTracking::noop() {
    return TorvUserTracking{[] { return AuthorizationStatus::notDetermined; },
                            [] { return answer(AuthorizationStatus::notDetermined); }};
}

TorvUserTracking TorvUserTracking::failing(
    std::optional<std::function<AuthorizationStatus()>> authorizationStatus,
    std::optional<std::function<sys::Task<AuthorizationStatus>()>> requestTrackingAuthorization,
    lurkwell::IssueReporter report) {
    // Each closure holds its own copy of `report`, so the client can outlive this call. An
    // operation that was passed in is used as it is and reports nothing here.
    return TorvUserTracking{
        authorizationStatus.value_or([report] {
            report("TorvUserTracking.authorizationStatus");
            return AuthorizationStatus::notDetermined;
        }),
        requestTrackingAuthorization.value_or([report] {
            report("TorvUserTracking.requestTrackingAuthorization");
            return answer(AuthorizationStatus::notDetermined);
        }),
    };
}

} // namespace torvusertracking
