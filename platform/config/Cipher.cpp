/*
 * Encrypts and decrypts byte buffers with AES and turns the results into Base64 or JSON.
 * decryptData and encryptData check the key length, run the shared ecb helper and strip or add the
 * padding themselves; aes128Decrypted and decryptJSONObject build on decryptData. Cipher failures
 * travel as CipherError, except where aes128Decrypted turns them into an absent result.
 * replacingKeys is plain text substitution and uses no cipher.
 */
#include "platform/config/Cipher.hpp"

#include "system/foundation/Base64.hpp"
#include "system/security/AesCipher.hpp"

namespace tilvane {
namespace {

constexpr std::size_t blockSize = 16;

const char* describe(CipherError::Kind kind) {
    switch (kind) {
    case CipherError::Kind::invalidKeyLength:
        return "Invalid key length: AES takes a key of 16, 24 or 32 bytes";
    case CipherError::Kind::dataNotWholeBlocks:
        return "Ciphertext is not a whole number of 16-byte blocks";
    case CipherError::Kind::badPadding:
        return "Decrypted data has malformed padding";
    }
    return "Cipher failure";
}

void requireKeyLength(std::size_t length) {
    if (length != 16 && length != 24 && length != 32) {
        throw CipherError(CipherError::Kind::invalidKeyLength);
    }
}

sys::Data keyBytes(std::string_view key) {
    return sys::Data(key.begin(), key.end());
}

// ECB over whole blocks; the padding is handled here so that a bad one is told apart.
sys::Data ecb(sys::security::CryptOperation operation, std::string_view key,
              const sys::Data& input) {
    sys::Data output;
    // ECB does not chain blocks, so the vector only fills the parameter.
    const sys::Data unusedVector(blockSize, 0);
    const auto status = sys::security::aesCrypt(operation, sys::security::CipherMode::ecbNoPadding,
                                                keyBytes(key), unusedVector, input, output);
    if (status == sys::security::CryptStatus::alignmentError) {
        throw CipherError(CipherError::Kind::dataNotWholeBlocks);
    }
    if (status != sys::security::CryptStatus::success) {
        throw CipherError(CipherError::Kind::invalidKeyLength);
    }
    return output;
}

} // namespace

CipherError::CipherError(Kind kind)
    : std::runtime_error(describe(kind))
    , kind_(kind) {}

sys::Data decryptData(const sys::Data& data, std::string_view key) {
    requireKeyLength(key.size());
    // Empty input has to be refused separately: 0 is a multiple of 16, yet plain.back() below
    // needs at least one byte.
    if (data.empty() || data.size() % blockSize != 0) {
        throw CipherError(CipherError::Kind::dataNotWholeBlocks);
    }
    sys::Data plain = ecb(sys::security::CryptOperation::decrypt, key, data);
    const std::size_t padding = plain.back();
    if (padding == 0 || padding > blockSize) {
        throw CipherError(CipherError::Kind::badPadding);
    }
    // The last byte gives the padding length, and that many trailing bytes must all hold it: for
    // 16 bytes ending in 3, indexes 13 to 15 are checked and 13 bytes remain.
    for (std::size_t i = plain.size() - padding; i < plain.size(); ++i) {
        if (plain[i] != padding) {
            throw CipherError(CipherError::Kind::badPadding);
        }
    }
    plain.resize(plain.size() - padding);
    return plain;
}

std::string encryptData(const sys::Data& data, std::string_view key) {
    requireKeyLength(key.size());
    sys::Data padded = data;
    // From 1 to 16, never 0, so that decryptData has a length to strip: 13 bytes gain 3, while 16
    // bytes gain a whole block of 16.
    const std::size_t padding = blockSize - data.size() % blockSize;
    padded.insert(padded.end(), padding, static_cast<std::uint8_t>(padding));
    return sys::base64EncodedString(ecb(sys::security::CryptOperation::encrypt, key, padded));
}

// Keys of 24 and 32 bytes work too. An empty plaintext comes back as a present, empty buffer,
// distinct from a failure.
std::optional<sys::Data> aes128Decrypted(const sys::Data& data, std::string_view key) {
    try {
        return decryptData(data, key);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

sys::JSONNode decryptJSONObject(const sys::Data& data, std::string_view key) {
    const sys::Data plain = decryptData(data, key);
    sys::JSONNode document = sys::JSONDecoder::parse(
        std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
    if (!document.is_object() && !document.is_array()) {
        throw sys::DecodingError(sys::DecodingError::Kind::dataCorrupted, {},
                                 "The top level of the JSON text is not an object or an array.");
    }
    return document;
}

std::string replacingKeys(std::string text,
                          const std::map<std::string, std::string>& replacements) {
    for (const auto& [target, replacement] : replacements) {
        // An empty target would be found at the same position for ever, since start would not
        // advance.
        if (target.empty()) {
            continue;
        }
        std::string result;
        std::size_t start = 0;
        for (std::size_t found = text.find(target); found != std::string::npos;
             found = text.find(target, start)) {
            // Inserted text is not searched again for the same target, but later entries do see
            // it: with a to b and b to c, "ab" becomes "bb", then "cc".
            result.append(text, start, found - start).append(replacement);
            start = found + target.size();
        }
        result.append(text, start);
        text = std::move(result);
    }
    return text;
}

} // namespace tilvane
