/*
 * Encryption and decryption share one helper that differs only in a direction flag, so the size
 * checks, cipher set-up and error type are the same both ways. No state is kept between calls.
 */
#include "libs/backend/Implementation/Support/AesCbc.hpp"

#include <memory>
#include <openssl/evp.h>

namespace kestrin {
namespace {

sys::Data run(bool encrypt, const sys::Data& key, const sys::Data& iv, const sys::Data& input) {
    if (key.size() != 32) {
        throw CryptoError("AES-256 needs a key of 32 bytes");
    }
    if (iv.size() != 16) {
        throw CryptoError("AES needs an initialisation vector of 16 bytes");
    }
    // The deleter frees the context on every way out, including the throws below.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(),
                                      iv.data(), encrypt ? 1 : 0) != 1) {
        throw CryptoError("AES could not be set up");
    }
    // Padding adds 1 to 16 bytes, so 16 input bytes encrypt to 32 and 20 also to 32; the spare
    // block covers the worst case.
    sys::Data output(input.size() + 16);
    int written = 0;
    int finalWritten = 0;
    // The final step writes behind what the update wrote, and when decrypting it is where bad
    // padding shows up.
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) {
        throw CryptoError(encrypt ? "AES encryption failed" : "AES decryption failed");
    }
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

} // namespace

sys::Data aes256Encrypt(const sys::Data& key, const sys::Data& iv, const sys::Data& plain) {
    return run(true, key, iv, plain);
}

sys::Data aes256Decrypt(const sys::Data& key, const sys::Data& iv, const sys::Data& cipher) {
    return run(false, key, iv, cipher);
}

} // namespace kestrin
