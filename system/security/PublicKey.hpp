// Stands for the platform's asymmetric key service: RSA public keys and PKCS#1 v1.5 encryption.
#pragma once

#include "system/foundation/Data.hpp"

#include <memory>

namespace sys::security {

class PublicKey {
public:
    // Builds an RSA public key from its DER-encoded PKCS#1 RSAPublicKey structure. Throws
    // SecurityError when the bytes are not such a key or the key is not `sizeInBits` long.
    static PublicKey rsaFromPkcs1(const Data& der, int sizeInBits);

    // Encrypts `plaintext` with PKCS#1 v1.5 padding; throws SecurityError when the key refuses
    // it (for example a plaintext longer than the key allows).
    Data encryptPkcs1(const Data& plaintext) const;

private:
    struct Key;
    explicit PublicKey(std::shared_ptr<const Key> key);

    std::shared_ptr<const Key> key_;
};

} // namespace sys::security
