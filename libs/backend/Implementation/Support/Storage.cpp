/*
 * Builds byte storages as pairs of closures, a read and a write, each owning copies of what it
 * needs. The encrypting storage wraps another one: a read fetches from the base and then decrypts,
 * a write encrypts and then hands the result down. Absence passes up as an empty optional, while
 * failures to open, write, encrypt or decrypt are thrown.
 */
#include "libs/backend/Implementation/Support/Storage.hpp"

#include "libs/storage/Crysmel/Encryption.hpp"

#include <fstream>
#include <iterator>

namespace kestrin {

Storage<sys::Data> fileStorage(std::filesystem::path path) {
    return Storage<sys::Data>{
        [path]() -> std::optional<sys::Data> {
            std::error_code error;
            if (!std::filesystem::exists(path, error)) {
                return std::nullopt;
            }
            std::ifstream file(path, std::ios::binary);
            // A file that exists but cannot be opened is an error, so the caller does not mistake
            // it for an empty store.
            if (!file) {
                throw std::runtime_error("Cannot open " + path.string());
            }
            return sys::Data(std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>());
        },
        [path](const sys::Data& bytes) {
            // The temporary file sits beside the target, so the rename stays within one directory:
            // "state" is first written as "state.writing".
            const std::filesystem::path temporary = path.string() + ".writing";
            {
                std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
                file.write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::streamsize>(bytes.size()));
                if (!file) {
                    throw std::runtime_error("Cannot write " + temporary.string());
                }
            }
            // The block above has closed the stream by now. A throw in it skips this line and
            // leaves the former file as it was.
            std::filesystem::rename(temporary, path);
        },
    };
}

Storage<sys::Data> encryptedStorage(Storage<sys::Data> base, sys::Data key, sys::Data iv) {
    return Storage<sys::Data>{
        [base, key, iv]() -> std::optional<sys::Data> {
            const auto bytes = base.get();
            if (!bytes) {
                return std::nullopt;
            }
            auto plain =
                crysmel::Encryption::decrypt(crysmel::Encryption::Algorithm::AES256, key, iv,
                                             crysmel::Encryption::Options::PKCS7, *bytes);
            if (!plain) {
                throw CryptoError("The stored bytes do not decrypt");
            }
            return std::move(*plain);
        },
        [base, key, iv](const sys::Data& plain) {
            auto encrypted =
                crysmel::Encryption::encrypt(crysmel::Encryption::Algorithm::AES256, key, iv,
                                             crysmel::Encryption::Options::PKCS7, plain);
            if (!encrypted) {
                throw CryptoError("The state could not be encrypted");
            }
            // Reached only with a finished ciphertext, so a failed encryption leaves the base's
            // contents untouched.
            base.set(*encrypted);
        },
    };
}

} // namespace kestrin
