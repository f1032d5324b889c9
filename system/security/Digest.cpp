/*
 * Computes one-shot digests by passing the matching OpenSSL algorithm to one shared helper.
 */
#include "system/security/Digest.hpp"

#include <openssl/evp.h>

namespace sys::security {
namespace {

void digestWith(const EVP_MD* algorithm, const std::uint8_t* data, std::size_t length,
                std::uint8_t* digest) {
    // Stands in for the data pointer when the length is 0, so callers may pass null for an empty
    // message; the byte itself is not read.
    static constexpr std::uint8_t none = 0;
    EVP_Digest(length == 0 ? &none : data, length, digest, nullptr, algorithm, nullptr);
}

} // namespace

void sha224(const std::uint8_t* data, std::size_t length, std::uint8_t* digest) {
    digestWith(EVP_sha224(), data, length, digest);
}

void sha256(const std::uint8_t* data, std::size_t length, std::uint8_t* digest) {
    digestWith(EVP_sha256(), data, length, digest);
}

void sha384(const std::uint8_t* data, std::size_t length, std::uint8_t* digest) {
    digestWith(EVP_sha384(), data, length, digest);
}

void sha512(const std::uint8_t* data, std::size_t length, std::uint8_t* digest) {
    digestWith(EVP_sha512(), data, length, digest);
}

// The digest buffer needs 16 bytes here, against 28, 32, 48 and 64 for the SHA-2 functions above.
void md5(const std::uint8_t* data, std::size_t length, std::uint8_t* digest) {
    digestWith(EVP_md5(), data, length, digest);
}

} // namespace sys::security
