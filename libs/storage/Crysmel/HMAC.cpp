/*
 * Computes HMACs with the platform's implementation. The text overloads convert their arguments to
 * bytes and end in the overload that takes both as data, which maps the algorithm and makes the
 * call.
 */
#include "libs/storage/Crysmel/HMAC.hpp"

#include "system/security/Hmac.hpp"

namespace crysmel::HMAC {
namespace {

sys::security::HmacAlgorithm platformAlgorithm(Algorithm algorithm) {
    switch (algorithm) {
    case Algorithm::SHA224:
        return sys::security::HmacAlgorithm::sha224;
    case Algorithm::SHA256:
        return sys::security::HmacAlgorithm::sha256;
    case Algorithm::SHA384:
        return sys::security::HmacAlgorithm::sha384;
    case Algorithm::SHA512:
        return sys::security::HmacAlgorithm::sha512;
    }
    // Reached only by a value outside the enumeration, since the switch returns for all four
    // names.
    return sys::security::HmacAlgorithm::sha256;
}

} // namespace

sys::Data authenticationCode(Algorithm algorithm, const sys::Data& data, const sys::Data& key) {
    // The platform function takes the key before the data, the reverse of this one. Both have the
    // same type, so a swap would compile and give a wrong code.
    return sys::security::hmac(platformAlgorithm(algorithm), key, data);
}

sys::Data authenticationCode(Algorithm algorithm, std::string_view data, const sys::Data& key) {
    return authenticationCode(algorithm, sys::dataFromString(data), key);
}

sys::Data authenticationCode(Algorithm algorithm, const sys::Data& data, std::string_view key) {
    return authenticationCode(algorithm, data, sys::dataFromString(key));
}

sys::Data authenticationCode(Algorithm algorithm, std::string_view data, std::string_view key) {
    return authenticationCode(algorithm, sys::dataFromString(data), sys::dataFromString(key));
}

} // namespace crysmel::HMAC
