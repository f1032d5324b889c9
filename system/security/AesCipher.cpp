/*
 * Runs AES over a whole buffer through OpenSSL's EVP interface. The key length and mode select the
 * cipher, and the arguments are checked before a context is created. The result is built in a
 * local buffer and moved to the output at the end, so a failure leaves the output as it was.
 */
#include "system/security/AesCipher.hpp"

#include <climits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace sys::security {
namespace {

constexpr std::size_t block_size = 16;

const EVP_CIPHER* cipherFor(std::size_t key_length, CipherMode mode) {
    const bool cbc = mode == CipherMode::cbcPkcs7Padding;
    switch (key_length) {
    case 16:
        return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24:
        return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32:
        return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default:
        return nullptr;
    }
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

CryptStatus aesCrypt(CryptOperation operation, CipherMode mode, const Data& key, const Data& iv,
                     const Data& input, Data& output) {
    const EVP_CIPHER* cipher = cipherFor(key.size(), mode);
    // OpenSSL takes the length as an int; keeping a block in reserve lets the padded total fit in
    // one too.
    if (cipher == nullptr || iv.size() != block_size || input.size() > INT_MAX - block_size) {
        return CryptStatus::paramError;
    }
    const bool padded = mode == CipherMode::cbcPkcs7Padding;
    if (!padded && input.size() % block_size != 0) {
        return CryptStatus::alignmentError;
    }

    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const int encrypting = operation == CryptOperation::encrypt ? 1 : 0;
    if (!context || EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(),
                                      padded ? iv.data() : nullptr, encrypting) != 1) {
        return CryptStatus::paramError;
    }
    // EVP pads by default, so ECB has to turn it off, and the setting must come before any data is
    // processed.
    EVP_CIPHER_CTX_set_padding(context.get(), padded ? 1 : 0);

    // Padding adds up to a whole block: 16 bytes encrypted in CBC mode become 32.
    Data result(input.size() + block_size);
    int moved = 0;
    // Empty input skips this step, but the final call still writes one padding block when
    // encrypting in CBC mode.
    if (!input.empty() && EVP_CipherUpdate(context.get(), result.data(), &moved, input.data(),
                                           static_cast<int>(input.size())) != 1) {
        return CryptStatus::paramError;
    }
    int finished = 0;
    if (EVP_CipherFinal_ex(context.get(), result.data() + moved, &finished) != 1) {
        // A padded decryption also ends here when its input is not a whole number of blocks, since
        // the earlier alignment check covers ECB alone.
        return operation == CryptOperation::decrypt && padded ? CryptStatus::decodeError
                                                              : CryptStatus::alignmentError;
    }
    result.resize(static_cast<std::size_t>(moved + finished));
    output = std::move(result);
    return CryptStatus::success;
}

void prepareCipher() {
    // What the first cipher call would do; it also registers the library's clean-up at exit.
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
}

} // namespace sys::security
