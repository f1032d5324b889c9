// The platform's small cipher module: AES in ECB mode with PKCS#7 padding under a key given as
// text (its UTF-8 bytes as they stand: 16 bytes AES-128, 24 AES-192, 32 AES-256), with Base64,
// JSON and decodable conveniences around it.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tilvane {

// A key of the wrong length, ciphertext that is not whole blocks, or malformed padding.
class CipherError : public std::runtime_error {
public:
    enum class Kind { invalidKeyLength, dataNotWholeBlocks, badPadding };
    explicit CipherError(Kind kind);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

sys::Data decryptData(const sys::Data& data, std::string_view key);
// Base64 text of the ciphertext.
std::string encryptData(const sys::Data& data, std::string_view key);
// Any failure gives nothing.
std::optional<sys::Data> aes128Decrypted(const sys::Data& data, std::string_view key);
// The plaintext parsed as JSON; the top level must be an object or an array.
sys::JSONNode decryptJSONObject(const sys::Data& data, std::string_view key);

template <class T>
T decryptDecodable(const sys::Data& data, std::string_view key) {
    return sys::JSONDecoder().decode<T>(decryptData(data, key));
}

// Nothing for text that is not strict Base64 (silently) and for a plaintext that is JSON null;
// any other failure writes "Decryption ERROR: " and the error's description to standard output.
template <class T>
std::optional<T> decryptBase64Decodable(std::string_view text, std::string_view key) {
    const auto bytes = sys::dataFromBase64(text);
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return decryptDecodable<std::optional<T>>(*bytes, key);
    } catch (const std::exception& error) {
        std::cout << "Decryption ERROR: " << error.what() << std::endl;
        return std::nullopt;
    }
}

template <class T>
std::vector<T> decryptBase64List(const std::vector<std::string>& texts, std::string_view key) {
    std::vector<T> values;
    for (const std::string& text : texts) {
        if (auto value = decryptBase64Decodable<T>(text, key)) {
            values.push_back(std::move(*value));
        }
    }
    return values;
}

// Nothing for no value (silently); a failure writes "Encryption ERROR: " and its description.
template <class T>
std::optional<std::string> encryptEncodable(const std::optional<T>& value, std::string_view key) {
    if (!value) {
        return std::nullopt;
    }
    try {
        return encryptData(sys::JSONEncoder().encode(*value), key);
    } catch (const std::exception& error) {
        std::cout << "Encryption ERROR: " << error.what() << std::endl;
        return std::nullopt;
    }
}

// Each entry, in the map's order, replaces every occurrence of its key in the text so far.
std::string replacingKeys(std::string text, const std::map<std::string, std::string>& replacements);

} // namespace tilvane
