/*
 * Parses RSA public keys and encrypts with them through OpenSSL's EVP interface. rsaFromPkcs1
 * checks the bytes and wraps the parsed key in a shared owner, which copies of a PublicKey have in
 * common; encryptPkcs1 makes a new context from it for each call. Failures become SecurityError,
 * with OpenSSL's own reason added where it queued one.
 */
#include "system/security/PublicKey.hpp"

#include "system/security/OpenSslKey.hpp"
#include "system/security/SecurityError.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <string>

namespace sys::security {
namespace {

using KeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

// The oldest queued OpenSSL failure, or `fallback` when OpenSSL queued none.
std::string opensslFailure(const std::string& fallback) {
    const unsigned long code = ERR_get_error();
    // Drops the remaining entries too, so that a later failure does not report one of them as its
    // cause.
    ERR_clear_error();
    if (code == 0) {
        return fallback;
    }
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return fallback + " (" + text + ")";
}

} // namespace

// Defined here so that the header needs no OpenSSL types; the base frees the EVP_PKEY when the
// last copy of the PublicKey goes.
struct PublicKey::Key : openssl::OwnedKey {
    using OwnedKey::OwnedKey;
};

PublicKey::PublicKey(std::shared_ptr<const Key> key)
    : key_(std::move(key)) {}

PublicKey PublicKey::rsaFromPkcs1(const Data& der, int sizeInBits) {
    const unsigned char* cursor = der.data();
    // d2i_PublicKey moves cursor past the bytes it consumed, which the check for trailing bytes
    // relies on.
    EVP_PKEY* parsed =
        der.empty() ? nullptr
                    : d2i_PublicKey(EVP_PKEY_RSA, nullptr, &cursor, static_cast<long>(der.size()));
    if (parsed == nullptr) {
        throw SecurityError(status::param, opensslFailure("The RSA public key data is invalid"));
    }
    // Ownership passes here, before the remaining checks, so that their exceptions free the key.
    auto key = std::make_shared<const Key>(parsed);
    if (cursor != der.data() + der.size()) {
        throw SecurityError(status::param, "The RSA public key data has trailing bytes");
    }
    if (EVP_PKEY_get_bits(parsed) != sizeInBits) {
        throw SecurityError(status::param, "The RSA public key is not " +
                                               std::to_string(sizeInBits) + " bits long");
    }
    return PublicKey(std::move(key));
}

Data PublicKey::encryptPkcs1(const Data& plaintext) const {
    KeyContext context(EVP_PKEY_CTX_new(key_->pkey, nullptr), EVP_PKEY_CTX_free);
    if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1) {
        throw SecurityError(status::internalComponent,
                            opensslFailure("RSA encryption could not be set up"));
    }
    std::size_t length = 0;
    // With no output buffer this call only reports the largest possible size, 256 bytes for a
    // 2048-bit key. The padding takes at least 11 of them, so such a key accepts up to 245 bytes
    // of plaintext.
    if (EVP_PKEY_encrypt(context.get(), nullptr, &length, plaintext.data(), plaintext.size()) !=
        1) {
        throw SecurityError(status::param, opensslFailure("RSA encryption failed"));
    }
    Data ciphertext(length);
    if (EVP_PKEY_encrypt(context.get(), ciphertext.data(), &length, plaintext.data(),
                         plaintext.size()) != 1) {
        throw SecurityError(status::param, opensslFailure("RSA encryption failed"));
    }
    // The second call sets length to the bytes actually written, which may be fewer than first
    // reported.
    ciphertext.resize(length);
    return ciphertext;
}

} // namespace sys::security
