// Turns a support payload into the one line of text that only the backend can read: the
// payload's JSON, raw-DEFLATE compressed, encrypted with a fresh AES-128 session key that the
// backend's RSA-2048 public key wraps, in a small JSON envelope written as base64.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <exception>
#include <functional>
#include <string>

namespace customersupport {

// What the backend announces about its key.
struct Encryption {
    std::string algorithm; // only "RSA2048PKCS1" is accepted
    std::string keyID;
    std::string publicKey; // base64 DER SubjectPublicKeyInfo, bare or PEM-armoured
    friend bool operator==(const Encryption&, const Encryption&) = default;
};

inline constexpr const char* supportedEncryptionAlgorithm = "RSA2048PKCS1";

// The envelope: five texts, every key always present.
struct EncryptedPayload {
    std::string algorithm;
    std::string keyID;
    std::string sessionKey;
    std::string iv;
    std::string payload;

    EncryptedPayload(std::string algorithm, std::string keyID, std::string sessionKey,
                     std::string iv, std::string payload)
        : algorithm(std::move(algorithm))
        , keyID(std::move(keyID))
        , sessionKey(std::move(sessionKey))
        , iv(std::move(iv))
        , payload(std::move(payload)) {}
    explicit EncryptedPayload(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

struct EncryptionClient {
    // (payload JSON, encryption) → envelope text; throws `encryptionFailed` for every failure.
    std::function<std::string(const sys::Data& payloadJSON, const Encryption& encryption)> _encrypt;

    // Encodes the payload with the project's JSON encoder first; its failure is wrapped too.
    template <class Payload>
    std::string encrypt(const Payload& payload, const Encryption& encryption) const;

    static EncryptionClient live();
};

[[noreturn]] void throwEncryptionFailed(std::exception_ptr underlying);

template <class Payload>
std::string EncryptionClient::encrypt(const Payload& payload, const Encryption& encryption) const {
    sys::Data json;
    try {
        json = sys::JSONEncoder().encode(payload);
    } catch (...) {
        throwEncryptionFailed(std::current_exception());
    }
    return _encrypt(json, encryption);
}

} // namespace customersupport
