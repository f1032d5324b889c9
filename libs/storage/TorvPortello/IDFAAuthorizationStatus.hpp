// The user's tracking-authorisation status, with the platform's raw values.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace torvportello {

// A value of four cases (`IDFAAuthorizationStatus::authorized`, …) that codes as its raw integer.
class IDFAAuthorizationStatus {
public:
    enum Case : std::int64_t {
        notDetermined = 0,
        restricted = 1,
        denied = 2,
        authorized = 3,
    };

    constexpr IDFAAuthorizationStatus(Case value)
        : case_(value) {}
    // Throws sys::DecodingError (dataCorrupted) for any integer other than 0 to 3.
    explicit IDFAAuthorizationStatus(const sys::Decoder& decoder);

    // The case of raw value 0 to 3; nothing for any other value.
    static std::optional<IDFAAuthorizationStatus> fromRawValue(std::int64_t rawValue);

    constexpr Case value() const { return case_; }
    constexpr std::int64_t rawValue() const { return case_; }
    void encode(sys::Encoder& encoder) const { encoder.encode(rawValue()); }

    friend constexpr bool operator==(IDFAAuthorizationStatus, IDFAAuthorizationStatus) = default;

private:
    Case case_;
};

} // namespace torvportello

template <>
struct std::hash<torvportello::IDFAAuthorizationStatus> {
    std::size_t operator()(torvportello::IDFAAuthorizationStatus status) const noexcept {
        return std::hash<std::int64_t>{}(status.rawValue());
    }
};
