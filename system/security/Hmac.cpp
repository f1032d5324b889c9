#include "system/security/Hmac.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace sys::security {
namespace {

const EVP_MD* digestFor(HmacAlgorithm algorithm) {
    switch (algorithm) {
    case HmacAlgorithm::sha224:
        return EVP_sha224();
    case HmacAlgorithm::sha256:
        return EVP_sha256();
    case HmacAlgorithm::sha384:
        return EVP_sha384();
    case HmacAlgorithm::sha512:
        return EVP_sha512();
    }
    return EVP_sha256();
}

// OpenSSL reads a null key pointer as "no key given"; an empty key must still be a key.
const std::uint8_t* bytesOf(const Data& data) {
    static constexpr std::uint8_t none = 0;
    return data.empty() ? &none : data.data();
}

} // namespace

Data hmac(HmacAlgorithm algorithm, const Data& key, const Data& data) {
    Data mac(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    HMAC(digestFor(algorithm), bytesOf(key), static_cast<int>(key.size()), bytesOf(data),
         data.size(), mac.data(), &length);
    mac.resize(length);
    return mac;
}

} // namespace sys::security
