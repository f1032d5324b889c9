/*
 * Runs AES over a whole buffer with the platform's cipher. The text overloads turn key and vector
 * into bytes and call the byte overloads, which add the direction and pass on to `crypt`. There
 * the lengths are checked first, and any failure comes back as an absent result.
 */
#include "libs/storage/Crysmel/Encryption.hpp"

#include "system/security/AesCipher.hpp"

namespace crysmel::Encryption {
namespace {

constexpr std::size_t ivLength = 16;

std::optional<sys::Data> crypt(sys::security::CryptOperation operation, Algorithm algorithm,
                               const sys::Data& key, const sys::Data& iv, Options options,
                               const sys::Data& data) {
    // The cipher call is not told the algorithm, so this check is what ties the key to it: a
    // 16-byte key with AES256 is refused, as 32 bytes are needed.
    if (key.size() != keyLength(algorithm) || iv.size() != ivLength) {
        return std::nullopt;
    }
    // Any option other than PKCS7 ends up as ECB, so a new option needs its own case here.
    const auto mode = options == Options::PKCS7 ? sys::security::CipherMode::cbcPkcs7Padding
                                                : sys::security::CipherMode::ecbNoPadding;
    sys::Data output;
    if (sys::security::aesCrypt(operation, mode, key, iv, data, output) !=
        sys::security::CryptStatus::success) {
        return std::nullopt;
    }
    return output;
}

} // namespace

std::size_t keyLength(Algorithm algorithm) {
    // Relies on the order of the enumerators: AES128 is 0 and gives 16, AES256 is 2 and gives 16 +
    // 8 * 2 = 32.
    return 16 + 8 * static_cast<std::size_t>(algorithm);
}

std::optional<sys::Data> encrypt(Algorithm algorithm, const sys::Data& key, const sys::Data& iv,
                                 Options options, const sys::Data& data) {
    return crypt(sys::security::CryptOperation::encrypt, algorithm, key, iv, options, data);
}

std::optional<sys::Data> decrypt(Algorithm algorithm, const sys::Data& key, const sys::Data& iv,
                                 Options options, const sys::Data& data) {
    return crypt(sys::security::CryptOperation::decrypt, algorithm, key, iv, options, data);
}

std::optional<sys::Data> encrypt(Algorithm algorithm, std::string_view key, std::string_view iv,
                                 Options options, const sys::Data& data) {
    return encrypt(algorithm, sys::dataFromString(key), sys::dataFromString(iv), options, data);
}

std::optional<sys::Data> decrypt(Algorithm algorithm, std::string_view key, std::string_view iv,
                                 Options options, const sys::Data& data) {
    return decrypt(algorithm, sys::dataFromString(key), sys::dataFromString(iv), options, data);
}

} // namespace crysmel::Encryption
