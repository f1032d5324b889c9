/*
 * Holds an Ed25519 public key, checks signatures with it and writes it out as raw bytes or DER. A
 * key is built from raw bytes and then shared unchanged between copies. A signature that does not
 * verify gives false, whereas a key that cannot be read or written throws.
 */
#include "system/security/Ed25519PublicKey.hpp"

#include "system/security/OpenSslKey.hpp"
#include "system/security/SecurityError.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace sys::security {

using openssl::checkedKey;
using openssl::DigestContext;

struct Ed25519PublicKey::Key : openssl::OwnedKey {
    using OwnedKey::OwnedKey;
};

Ed25519PublicKey::Ed25519PublicKey(std::shared_ptr<const Key> key)
    : key_(std::move(key)) {}

Ed25519PublicKey Ed25519PublicKey::fromRawRepresentation(const Data& raw) {
    if (raw.size() != rawSize) {
        throw SecurityError(status::param, "An Ed25519 public key is 32 bytes long");
    }
    return Ed25519PublicKey(std::make_shared<const Key>(
        checkedKey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw.data(), raw.size()),
                   "The bytes are not an Ed25519 public key")));
}

bool Ed25519PublicKey::isValidSignature(const Data& signature, const std::uint8_t* message,
                                        std::size_t length) const {
    if (signature.size() != signatureSize) {
        return false;
    }
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The chain stops at the first failing step. Comparing with 1 matters because OpenSSL reports
    // a mismatch as 0 and may report other errors as negative values, which would count as true.
    const bool valid =
        context &&
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key_->pkey) == 1 &&
        EVP_DigestVerify(context.get(), signature.data(), signature.size(), message, length) == 1;
    // Runs on success and failure alike, since a rejected signature can leave entries in the
    // thread's error queue.
    ERR_clear_error();
    return valid;
}

Data Ed25519PublicKey::rawRepresentation() const {
    Data raw(rawSize);
    std::size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(key_->pkey, raw.data(), &length) != 1 || length != rawSize) {
        ERR_clear_error();
        throw SecurityError(status::internalComponent, "The Ed25519 public key cannot be read");
    }
    return raw;
}

Data Ed25519PublicKey::subjectPublicKeyInfo() const {
    // A null pointer makes i2d_PUBKEY allocate the buffer itself, so the bytes are copied out and
    // the buffer is released with OPENSSL_free.
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key_->pkey, &der);
    // Zero or a negative length means that the encoding failed, and there is then no buffer to
    // copy.
    if (length <= 0) {
        ERR_clear_error();
        throw SecurityError(status::internalComponent, "The Ed25519 public key cannot be written");
    }
    Data bytes(der, der + length);
    OPENSSL_free(der);
    return bytes;
}

} // namespace sys::security
