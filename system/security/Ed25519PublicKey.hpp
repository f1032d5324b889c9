// Stands for the platform's Curve25519 signing public key: Ed25519 signature checks (RFC 8032).
#pragma once

#include "system/foundation/Data.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sys::security {

class Ed25519PublicKey {
public:
    static constexpr std::size_t rawSize = 32;
    static constexpr std::size_t signatureSize = 64;

    /// The key of the 32 raw bytes. Throws SecurityError when they are not 32 bytes or do not
    /// make a key.
    static Ed25519PublicKey fromRawRepresentation(const Data& raw);

    /// Whether `signature` is this key's Ed25519 signature of the `length` bytes at `message`.
    /// A signature of any size other than 64 bytes is not valid.
    bool isValidSignature(const Data& signature, const std::uint8_t* message,
                          std::size_t length) const;
    bool isValidSignature(const Data& signature, const Data& message) const {
        return isValidSignature(signature, message.data(), message.size());
    }

    Data rawRepresentation() const;
    /// The DER of the key's X.509 SubjectPublicKeyInfo (RFC 8410): 44 bytes.
    Data subjectPublicKeyInfo() const;

private:
    struct Key;
    explicit Ed25519PublicKey(std::shared_ptr<const Key> key);

    std::shared_ptr<const Key> key_;
};

} // namespace sys::security
