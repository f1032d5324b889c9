/*
 * Raw integers become cases through one range check, which decoding shares, so both accept the
 * same values and differ only in how they report a bad one.
 */
#include "libs/storage/TorvPortello/IDFAAuthorizationStatus.hpp"

#include "system/foundation/CodingError.hpp"

#include <string>

namespace torvportello {

std::optional<IDFAAuthorizationStatus>
IDFAAuthorizationStatus::fromRawValue(std::int64_t rawValue) {
    // Two bounds suffice because the cases run from 0 to 3 without a gap; a case added past
    // authorized needs the upper bound moved.
    if (rawValue < notDetermined || rawValue > authorized) {
        return std::nullopt;
    }
    return IDFAAuthorizationStatus(static_cast<Case>(rawValue));
}

IDFAAuthorizationStatus::IDFAAuthorizationStatus(const sys::Decoder& decoder)
    : case_(notDetermined) {
    const auto rawValue = decoder.decode<std::int64_t>();
    const auto status = fromRawValue(rawValue);
    if (!status) {
        throw sys::DecodingError(
            sys::DecodingError::Kind::dataCorrupted, decoder.codingPath(),
            "Cannot initialize IDFAAuthorizationStatus from invalid Int value " +
                std::to_string(rawValue));
    }
    case_ = status->case_;
}

} // namespace torvportello
