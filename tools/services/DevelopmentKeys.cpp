/*
 * Maps random bytes from OpenSSL onto an alphabet to make text, fills a map of named keys that
 * way, and compares a given key with the expected one.
 */
#include "tools/services/DevelopmentKeys.hpp"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <vector>

namespace tools {
namespace {

constexpr std::string_view upperAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view letterAndDigits =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

} // namespace

std::string randomText(std::size_t length, std::string_view alphabet) {
    std::vector<unsigned char> bytes(length);
    // RAND_bytes reports success with 1; any other result stops here, before the zeroed buffer
    // could become a constant key.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("No random bytes for the development keys");
    }
    std::string text;
    for (const unsigned char byte : bytes) {
        // The remainder keeps the index inside the alphabet, which must not be empty: of 36
        // characters, byte 40 picks index 4, "E".
        text += alphabet[byte % alphabet.size()];
    }
    return text;
}

std::map<std::string, std::string> makeDevelopmentKeys() {
    return {
        {"answerAppId", randomText(6, upperAndDigits) + "-" + randomText(10, upperAndDigits)},
        {"recognitionAppId", "velmora_dev_" + randomText(8, letterAndDigits)},
        {"recognitionAppKey", randomText(32, letterAndDigits)},
        {"translationApiKey", randomText(39, letterAndDigits)},
        {"videoSearchApiKey", randomText(39, letterAndDigits)},
        {"analyticsWicketKey", randomText(64, letterAndDigits)},
        {"backendStaffSecret", randomText(32, letterAndDigits)},
    };
}

bool matchesKey(const std::string& given, const std::string& expected) {
    // Sizes are compared first because CRYPTO_memcmp reads expected.size() bytes from both texts
    // and would run past a shorter one.
    return given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

} // namespace tools
