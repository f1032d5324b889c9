// The Ed25519 key of the download configuration's key text: Base64 of the DER of an X.509
// SubjectPublicKeyInfo (RFC 8410), read by its fixed byte patterns rather than by a DER parser.
#pragma once

#include "system/foundation/Data.hpp"

#include <optional>
#include <string_view>

namespace wirelet {

/// The 32 key bytes, or none when the text is not strict Base64; is not longer than 40 bytes;
/// does not start with a SEQUENCE (0x30) whose short-form length covers the rest; lacks the
/// Ed25519 algorithm identifier (30 05 06 03 2B 65 70); or has no 33-byte BIT STRING with no
/// unused bits (03 21 00) and its 32 bytes right after it. Bytes after the key are ignored.
std::optional<sys::Data> decodeSignaturePublicKey(std::string_view text);

} // namespace wirelet
