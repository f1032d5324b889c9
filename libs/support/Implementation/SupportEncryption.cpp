/*
 * Turns payload JSON into one base64 text by compressing it, encrypting it and wrapping the result
 * in a JSON envelope. The client from live() runs envelope() and converts whatever it throws into
 * encryptionFailed, so callers meet one kind of error. No state is kept between calls.
 */
#include "libs/support/Implementation/SupportEncryption.hpp"

#include "libs/storage/Crysmel/HybridEncryption.hpp"
#include "libs/support/Implementation/CustomerSupportError.hpp"
#include "system/foundation/Base64.hpp"
#include "system/foundation/RawDeflate.hpp"

namespace customersupport {
namespace {

std::string envelope(const sys::Data& payloadJSON, const Encryption& encryption) {
    // Compression has to come before encryption, because ciphertext has no repetition left to
    // shorten.
    const sys::Data compressed = sys::deflateRaw(payloadJSON);
    // The comparison is exact, so "rsa2048pkcs1" in lower case is refused before the key is used;
    // live() then wraps this error like any other.
    if (encryption.algorithm != supportedEncryptionAlgorithm) {
        throw CustomerSupportError::unsupportedEncryptionAlgorithm(encryption.algorithm);
    }
    namespace hybrid = crysmel::HybridEncryption;
    const hybrid::EncryptedData encrypted =
        hybrid::encrypt(compressed, hybrid::AsymmetricAlgorithm::rsa2048PKCS1(encryption.publicKey),
                        hybrid::SymmetricAlgorithm::aes128());
    // Session key, IV and ciphertext are raw bytes, so each becomes base64 to fit into a JSON
    // string. The finished JSON is encoded again, so the ciphertext passes through base64 twice.
    const EncryptedPayload payload(supportedEncryptionAlgorithm, encryption.keyID,
                                   sys::base64EncodedString(encrypted.sessionKey),
                                   sys::base64EncodedString(encrypted.iv),
                                   sys::base64EncodedString(encrypted.payload));
    return sys::base64EncodedString(sys::JSONEncoder().encode(payload));
}

} // namespace

EncryptedPayload::EncryptedPayload(const sys::Decoder& decoder)
    : algorithm(decoder.decode<std::string>("algorithm"))
    , keyID(decoder.decode<std::string>("key_id"))
    , sessionKey(decoder.decode<std::string>("session_key"))
    , iv(decoder.decode<std::string>("iv"))
    , payload(decoder.decode<std::string>("payload")) {}

void EncryptedPayload::encode(sys::Encoder& encoder) const {
    encoder.encode("algorithm", algorithm);
    encoder.encode("key_id", keyID);
    encoder.encode("session_key", sessionKey);
    encoder.encode("iv", iv);
    encoder.encode("payload", payload);
}

void throwEncryptionFailed(std::exception_ptr underlying) {
    throw CustomerSupportError::encryptionFailed(std::move(underlying));
}

EncryptionClient EncryptionClient::live() {
    return EncryptionClient{[](const sys::Data& payloadJSON, const Encryption& encryption) {
        try {
            return envelope(payloadJSON, encryption);
        } catch (...) {
            throwEncryptionFailed(std::current_exception());
        }
    }};
}

} // namespace customersupport
