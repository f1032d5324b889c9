// The backend's side of the support block, for the tests: an RSA key pair made with OpenSSL, and
// the reading of an envelope back to the payload's JSON.
#pragma once

#include "libs/support/Implementation/SupportEncryption.hpp"
#include "system/foundation/Base64.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/RawDeflate.hpp"

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <string>

namespace customersupport::testing {

using KeyPair = std::shared_ptr<EVP_PKEY>;

// The shared pointer carries EVP_PKEY_free as its deleter, so the OpenSSL key is released with its
// last holder.
inline KeyPair generateKey(unsigned bits = 2048) {
    return KeyPair(EVP_RSA_gen(bits), EVP_PKEY_free);
}

// The PEM text of the public key (SubjectPublicKeyInfo, lines of 64 characters).
inline std::string publicKeyPEM(const KeyPair& key) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), key.get());
    char* text = nullptr;
    // BIO_get_mem_data hands out a pointer into the BIO's own buffer, with no terminating zero.
    // The text is therefore copied by length before bio is destroyed.
    const long length = BIO_get_mem_data(bio.get(), &text);
    return std::string(text, static_cast<std::size_t>(length));
}

// The base64 of the key's DER on one line.
inline std::string bareKey(const std::string& pem) {
    std::string text = pem.substr(pem.find('\n') + 1);
    // The END marker must be present: with npos, erase would throw. Everything from the marker on
    // goes, then the line breaks, which leaves only the base64 characters.
    text.erase(text.find("-----END"));
    std::erase(text, '\n');
    return text;
}

// Returns empty data when OpenSSL reports that the decryption failed.
inline sys::Data rsaDecrypt(const KeyPair& key, const sys::Data& encrypted) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new(key.get(), nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY_decrypt_init(context.get());
    EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING);
    std::size_t length = 0;
    // With no output buffer, the call only reports the largest possible size, which is 256 bytes
    // for a 2048-bit key.
    EVP_PKEY_decrypt(context.get(), nullptr, &length, encrypted.data(), encrypted.size());
    sys::Data plain(length);
    if (EVP_PKEY_decrypt(context.get(), plain.data(), &length, encrypted.data(),
                         encrypted.size()) != 1) {
        return {};
    }
    // The second call sets length to the real size, such as 16 for an AES-128 key, so the unused
    // tail is cut off.
    plain.resize(length);
    return plain;
}

// Key and IV must hold 16 bytes each, because OpenSSL receives only their addresses.
inline sys::Data aes128Decrypt(const sys::Data& key, const sys::Data& iv,
                               const sys::Data& encrypted) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data());
    // OpenSSL asks for room for one block beyond the input while decrypting.
    sys::Data plain(encrypted.size() + 16);
    int moved = 0;
    int finished = 0;
    EVP_DecryptUpdate(context.get(), plain.data(), &moved, encrypted.data(),
                      static_cast<int>(encrypted.size()));
    // The final step checks and strips the padding, so a wrong key usually ends here with an empty
    // result.
    if (EVP_DecryptFinal_ex(context.get(), plain.data() + moved, &finished) != 1) {
        return {};
    }
    plain.resize(static_cast<std::size_t>(moved + finished));
    return plain;
}

// The envelope member keeps the base64 texts as they came, while the next three hold their decoded
// bytes.
struct OpenedEnvelope {
    EncryptedPayload envelope;
    sys::Data sessionKey;
    sys::Data iv;
    sys::Data ciphertext;
    std::string payloadJSON;
};

// Reverses the encryption as the backend does.
inline OpenedEnvelope openEnvelope(const std::string& text, const KeyPair& key) {
    const EncryptedPayload envelope =
        sys::JSONDecoder().decode<EncryptedPayload>(sys::dataFromBase64(text).value());
    OpenedEnvelope opened{envelope,
                          rsaDecrypt(key, sys::dataFromBase64(envelope.sessionKey).value()),
                          sys::dataFromBase64(envelope.iv).value(),
                          sys::dataFromBase64(envelope.payload).value(), ""};
    // The payload was compressed before it was encrypted, so it is decrypted first and inflated
    // second. This comes after construction because it needs the decoded key and IV.
    opened.payloadJSON = sys::stringFromData(
        sys::inflateRaw(aes128Decrypt(opened.sessionKey, opened.iv, opened.ciphertext), 1 << 20));
    return opened;
}

} // namespace customersupport::testing
