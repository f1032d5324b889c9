// What the key types share inside this folder: one OpenSSL key owned by all copies of a key value,
// the digest context their signatures use, and the check that OpenSSL made a key.
#pragma once

#include "system/security/SecurityError.hpp"

#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace sys::security::openssl {

struct OwnedKey {
    explicit OwnedKey(EVP_PKEY* key)
        : pkey(key) {}
    ~OwnedKey() { EVP_PKEY_free(pkey); }
    OwnedKey(const OwnedKey&) = delete;
    OwnedKey& operator=(const OwnedKey&) = delete;

    EVP_PKEY* pkey;
};

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// The key, or a SecurityError saying `failure` when OpenSSL made none.
inline EVP_PKEY* checkedKey(EVP_PKEY* key, const char* failure) {
    ERR_clear_error();
    if (key == nullptr) {
        throw SecurityError(status::param, failure);
    }
    return key;
}

} // namespace sys::security::openssl
