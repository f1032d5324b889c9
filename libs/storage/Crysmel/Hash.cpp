/*
 * Computes a digest in one call by pairing two lookups on the algorithm, one for the output length
 * and one for the platform function.
 */
#include "libs/storage/Crysmel/Hash.hpp"

namespace crysmel::Hash {

std::size_t digestLength(Algorithm algorithm) {
    switch (algorithm) {
    case Algorithm::SHA224:
        return 28;
    case Algorithm::SHA256:
        return 32;
    case Algorithm::SHA384:
        return 48;
    case Algorithm::SHA512:
        return 64;
    case Algorithm::MD5:
        return 16;
    }
    return 0;
}

sys::security::DigestFunction digestFunction(Algorithm algorithm) {
    switch (algorithm) {
    case Algorithm::SHA224:
        return sys::security::sha224;
    case Algorithm::SHA256:
        return sys::security::sha256;
    case Algorithm::SHA384:
        return sys::security::sha384;
    case Algorithm::SHA512:
        return sys::security::sha512;
    case Algorithm::MD5:
        return sys::security::md5;
    }
    return sys::security::sha256;
}

sys::Data digest(Algorithm algorithm, const sys::Data& data) {
    // The digest function writes through a bare pointer and is not told the size, so the buffer
    // must have its full length beforehand. Both lookups must agree: SHA512 writes 64 bytes and
    // would overrun a 32-byte buffer.
    sys::Data output(digestLength(algorithm));
    digestFunction(algorithm)(data.data(), data.size(), output.data());
    return output;
}

} // namespace crysmel::Hash
