/*
 * Gives the support mail public key as PEM text, derived from a private key kept in a file. When
 * the file does not open, a 2048-bit RSA key is generated and saved first, so later calls return
 * the same public key. Failures throw, and the owning pointers then free what was made.
 */
#include "tools/services/SupportMailKey.hpp"

#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <stdexcept>

namespace tools {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

Key readOrMakeKey(const std::filesystem::path& file) {
    if (FILE* in = std::fopen(file.c_str(), "r")) {
        Key key(PEM_read_PrivateKey(in, nullptr, nullptr, nullptr), EVP_PKEY_free);
        std::fclose(in);
        // A file that opens but holds no readable key throws instead of being replaced: a new key
        // could not read mail encrypted for the old one.
        if (!key) {
            throw std::runtime_error("Cannot read the support mail key " + file.string());
        }
        return key;
    }
    Key key(EVP_RSA_gen(2048), EVP_PKEY_free);
    // The file is opened for writing only once there is a key, so a failed generation leaves no
    // empty file behind.
    FILE* out = key ? std::fopen(file.c_str(), "w") : nullptr;
    const bool written =
        out && PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (out) {
        std::fclose(out);
    }
    if (!written) {
        throw std::runtime_error("Cannot make the support mail key " + file.string());
    }
    return key;
}

} // namespace

std::string supportMailPublicKey(const std::filesystem::path& folder) {
    const Key key = readOrMakeKey(folder / "support-mail-key.pem");
    std::unique_ptr<BIO, decltype(&BIO_free)> text(BIO_new(BIO_s_mem()), BIO_free);
    if (!text || PEM_write_bio_PUBKEY(text.get(), key.get()) != 1) {
        throw std::runtime_error("Cannot write the support mail public key");
    }
    char* bytes = nullptr;
    // bytes points into the BIO's own memory, which has no closing zero, so the text is copied by
    // its length before the BIO is freed.
    const long length = BIO_get_mem_data(text.get(), &bytes);
    return std::string(bytes, static_cast<std::size_t>(length));
}

} // namespace tools
