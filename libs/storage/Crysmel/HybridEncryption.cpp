/*
 * Seals a payload in two stages: a one-time symmetric key encrypts the payload, then the RSA
 * public key encrypts that symmetric key. The result carries the encrypted key, the vector in the
 * clear and the encrypted payload. The symmetric steps are function objects chosen by the caller,
 * with an AES-128 set built here. A SecurityError raised while building or using the RSA key is
 * rethrown as this namespace's Error with the original attached.
 */
#include "libs/storage/Crysmel/HybridEncryption.hpp"

#include "libs/storage/Crysmel/Encryption.hpp"
#include "libs/storage/Crysmel/RandomData.hpp"
#include "system/foundation/Base64.hpp"
#include "system/security/PublicKey.hpp"

#include <string_view>

namespace crysmel::HybridEncryption {
namespace {

constexpr std::string_view pemBegin = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view pemEnd = "-----END PUBLIC KEY-----";
// The DER SubjectPublicKeyInfo of a 2048-bit RSA key with exponent 65537, and the length of its
// header (algorithm identifier and bit-string wrapper) in front of the PKCS#1 RSAPublicKey.
constexpr std::size_t rsa2048InfoLength = 294;
// Dropping 24 of the 294 bytes leaves the 270 bytes of PKCS#1 key that rsaFromPkcs1 is given.
constexpr std::size_t infoHeaderLength = 24;
constexpr int rsaKeyBits = 2048;

// The search restarts at the beginning after each erase, so a match formed by joining the two
// sides goes as well. The piece must not be empty: an empty one is found on every pass and the
// loop would not end.
void removeAll(std::string& text, std::string_view piece) {
    for (auto found = text.find(piece); found != std::string::npos; found = text.find(piece)) {
        text.erase(found, piece.size());
    }
}

sys::security::PublicKey parsePublicKey(std::string pem) {
    removeAll(pem, pemBegin);
    removeAll(pem, pemEnd);
    removeAll(pem, "\n");
    const std::optional<sys::Data> info = sys::dataFromBase64(pem);
    // The exact length also keeps the 24-byte skip below inside the buffer; a key of another size
    // ends here as cannotParseKey.
    if (!info || info->size() != rsa2048InfoLength) {
        throw Error::cannotParseKey();
    }
    const sys::Data rsaPublicKey(info->begin() + infoHeaderLength, info->end());
    try {
        return sys::security::PublicKey::rsaFromPkcs1(rsaPublicKey, rsaKeyBits);
    } catch (const sys::security::SecurityError& error) {
        throw Error::wrappedCFError(error);
    }
}

} // namespace

SymmetricAlgorithm SymmetricAlgorithm::aes128() {
    const auto keyLength = Encryption::keyLength(Encryption::Algorithm::AES128);
    // The key length is captured by value because these functions outlive this call.
    return SymmetricAlgorithm{
        .generateKey = [keyLength] { return randomData(keyLength); },
        .generateIV = [] { return randomData(16); },
        .encrypt =
            [](const sys::Data& key, const sys::Data& iv, const sys::Data& payload) {
                auto encrypted = Encryption::encrypt(Encryption::Algorithm::AES128, key, iv,
                                                     Encryption::Options::PKCS7, payload);
                if (!encrypted) {
                    throw Error::cannotEncryptPayload();
                }
                return std::move(*encrypted);
            },
    };
}

Error::Error(Case kind, const std::string& description,
             std::optional<sys::security::SecurityError> platformError)
    : std::runtime_error(description)
    , kind_(kind)
    , platformError_(std::move(platformError)) {}

Error Error::wrappedCFError(const sys::security::SecurityError& error) {
    return Error(Case::wrappedCFError, "CFError: " + error.localizedDescription(), error);
}

Error Error::cannotParseKey() {
    return Error(Case::cannotParseKey, "Cannot parse key");
}

Error Error::cannotEncryptPayload() {
    return Error(Case::cannotEncryptPayload, "Cannot encrypt payload");
}

Error Error::cannotEncryptSessionKey() {
    return Error(Case::cannotEncryptSessionKey, "Cannot encrypt session key");
}

EncryptedData encrypt(const sys::Data& payload, const AsymmetricAlgorithm& asymmetricAlgorithm,
                      const SymmetricAlgorithm& symmetricAlgorithm) {
    sys::Data sessionKey = symmetricAlgorithm.generateKey();
    sys::Data iv = symmetricAlgorithm.generateIV();
    sys::Data encryptedPayload = symmetricAlgorithm.encrypt(sessionKey, iv, payload);

    // Parsing comes after the payload step, so when both would fail the caller sees the payload's
    // error.
    const sys::security::PublicKey publicKey = parsePublicKey(asymmetricAlgorithm.publicKey);
    try {
        return EncryptedData{
            .sessionKey = publicKey.encryptPkcs1(sessionKey),
            .iv = std::move(iv),
            .payload = std::move(encryptedPayload),
        };
    } catch (const sys::security::SecurityError& error) {
        throw Error::wrappedCFError(error);
    }
}

} // namespace crysmel::HybridEncryption
