/*
 * Makes Ed25519 keys from random data or a seed, signs with them and derives the public key. Both
 * ways of making a key end in a shared, constant key object, so copies of the class use the same
 * OpenSSL key. Failures in signing or reading the key surface as SecurityError.
 */
#include "system/security/Ed25519PrivateKey.hpp"

#include "system/security/OpenSslKey.hpp"
#include "system/security/SecurityError.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>

namespace sys::security {

using openssl::checkedKey;
using openssl::DigestContext;

// Defined here so that the header needs no OpenSSL types.
struct Ed25519PrivateKey::Key : openssl::OwnedKey {
    using OwnedKey::OwnedKey;
};

Ed25519PrivateKey::Ed25519PrivateKey()
    : key_(std::make_shared<const Key>(checkedKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                                  "No Ed25519 key could be made"))) {}

Ed25519PrivateKey::Ed25519PrivateKey(std::shared_ptr<const Key> key)
    : key_(std::move(key)) {}

Ed25519PrivateKey Ed25519PrivateKey::fromRawRepresentation(const Data& seed) {
    // The seed has the same 32-byte length as a raw public key, so the public class's constant
    // serves for both.
    if (seed.size() != Ed25519PublicKey::rawSize) {
        throw SecurityError(status::param, "An Ed25519 private key is 32 bytes long");
    }
    return Ed25519PrivateKey(std::make_shared<const Key>(checkedKey(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()),
        "The bytes are not an Ed25519 private key")));
}

Data Ed25519PrivateKey::signature(const std::uint8_t* message, std::size_t length) const {
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Data signature(Ed25519PublicKey::signatureSize);
    std::size_t written = signature.size();
    // The digest argument is null because Ed25519 does its own hashing, which is also why the
    // message goes in with one call. On input, written holds the buffer's capacity; on return, the
    // signature's length.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_->pkey) != 1 ||
        EVP_DigestSign(context.get(), signature.data(), &written, message, length) != 1 ||
        written != signature.size()) {
        // Empties the thread's OpenSSL error queue so that a later call does not report this
        // failure.
        ERR_clear_error();
        throw SecurityError(status::internalComponent, "Ed25519 signing failed");
    }
    return signature;
}

Ed25519PublicKey Ed25519PrivateKey::publicKey() const {
    Data raw(Ed25519PublicKey::rawSize);
    std::size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(key_->pkey, raw.data(), &length) != 1) {
        ERR_clear_error();
        throw SecurityError(status::internalComponent, "The Ed25519 public key cannot be read");
    }
    // Rebuilding from the raw bytes gives the result a key object without the private part.
    return Ed25519PublicKey::fromRawRepresentation(raw);
}

} // namespace sys::security
