// The diagnostics user id as it is kept in the keychain under "lurkwell:user_id:v1":
// {"id": <upper-case UUID text>}. An earlier form of the item holds the UUID text alone.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/UUID.hpp"

namespace lurkwell {

struct UserID {
    sys::UUID id;

    explicit UserID(sys::UUID id)
        : id(id) {}
    explicit UserID(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

inline constexpr const char* userIDKeychainKey = "lurkwell:user_id:v1";

} // namespace lurkwell
