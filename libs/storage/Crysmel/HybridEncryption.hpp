// Encryption of a payload for the holder of an RSA private key: a fresh AES session key and
// vector encrypt the payload, and the receiver's RSA public key encrypts the session key.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/security/SecurityError.hpp"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace crysmel::HybridEncryption {

// RSA with 2048-bit keys and PKCS#1 v1.5 encryption padding; the receiver's public key is a PEM
// text of its SubjectPublicKeyInfo (or the bare Base64 of it).
struct AsymmetricAlgorithm {
    static AsymmetricAlgorithm rsa2048PKCS1(std::string publicKey) {
        return AsymmetricAlgorithm{std::move(publicKey)};
    }

    std::string publicKey;
};

struct SymmetricAlgorithm {
    std::function<sys::Data()> generateKey;
    std::function<sys::Data()> generateIV;
    // (session key, initialisation vector, payload) -> encrypted payload
    std::function<sys::Data(const sys::Data&, const sys::Data&, const sys::Data&)> encrypt;

    // 16 random bytes of key and of vector; AES-128 CBC with PKCS#7 padding.
    static SymmetricAlgorithm aes128();
};

struct EncryptedData {
    sys::Data sessionKey; // encrypted with the RSA public key
    sys::Data iv;         // in the clear
    sys::Data payload;    // encrypted with the session key and vector
};

class Error : public std::runtime_error {
public:
    enum class Case {
        wrappedCFError,
        cannotParseKey,
        cannotEncryptPayload,
        cannotEncryptSessionKey
    };

    static Error wrappedCFError(const sys::security::SecurityError& error);
    static Error cannotParseKey();
    static Error cannotEncryptPayload();
    static Error cannotEncryptSessionKey();

    Case kind() const { return kind_; }
    // The platform's error for wrappedCFError.
    const std::optional<sys::security::SecurityError>& platformError() const {
        return platformError_;
    }
    std::string errorDescription() const { return what(); }

private:
    Error(Case kind, const std::string& description,
          std::optional<sys::security::SecurityError> platformError = std::nullopt);

    Case kind_;
    std::optional<sys::security::SecurityError> platformError_;
};

// Runs the symmetric algorithm first (key, vector, payload), then parses the public key and
// encrypts the session key with it. Throws the first error met: an Error, or whatever a
// symmetric operation threw, unchanged.
EncryptedData encrypt(const sys::Data& payload, const AsymmetricAlgorithm& asymmetricAlgorithm,
                      const SymmetricAlgorithm& symmetricAlgorithm);

} // namespace crysmel::HybridEncryption
