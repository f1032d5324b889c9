// Stands for the platform's Curve25519 signing private key: Ed25519 signing (RFC 8032), for the
// tools and tests that sign what the app verifies.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/security/Ed25519PublicKey.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sys::security {

class Ed25519PrivateKey {
public:
    /// A new random key.
    Ed25519PrivateKey();

    /// The key of the 32-byte seed. Throws SecurityError when it is not 32 bytes.
    static Ed25519PrivateKey fromRawRepresentation(const Data& seed);

    /// The 64-byte signature of the `length` bytes at `message`.
    Data signature(const std::uint8_t* message, std::size_t length) const;
    Data signature(const Data& message) const { return signature(message.data(), message.size()); }

    Ed25519PublicKey publicKey() const;

private:
    struct Key;
    explicit Ed25519PrivateKey(std::shared_ptr<const Key> key);

    std::shared_ptr<const Key> key_;
};

} // namespace sys::security
