/*
 * Finds the raw key in the decoded text by searching for the algorithm identifier and checking the
 * bytes that must follow it.
 */
#include "libs/webapp/Implementation/Download/SignaturePublicKey.hpp"

#include "system/foundation/Base64.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace wirelet {

std::optional<sys::Data> decodeSignaturePublicKey(std::string_view text) {
    constexpr std::array<std::uint8_t, 7> ed25519Algorithm{0x30, 0x05, 0x06, 0x03,
                                                           0x2B, 0x65, 0x70};
    constexpr std::array<std::uint8_t, 3> keyBitString{0x03, 0x21, 0x00};
    constexpr std::size_t keySize = 32;

    const auto bytes = sys::dataFromBase64(text);
    // The size test comes first because the next two read bytes 0 and 1. A usual key has 44 bytes:
    // its length byte 0x2A is 42, plus the two header bytes.
    if (!bytes || bytes->size() <= 40 || (*bytes)[0] != 0x30 ||
        static_cast<std::size_t>((*bytes)[1]) + 2 != bytes->size()) {
        return std::nullopt;
    }
    const auto algorithm = std::ranges::search(*bytes, ed25519Algorithm);
    if (algorithm.empty()) {
        return std::nullopt;
    }
    // In that 44-byte key the identifier ends at offset 9, the bit string header at 12 and the key
    // at 44.
    const auto end = static_cast<std::size_t>(algorithm.end() - bytes->begin());
    if (bytes->size() < end + keyBitString.size() ||
        !std::equal(keyBitString.begin(), keyBitString.end(), bytes->begin() + end)) {
        return std::nullopt;
    }
    const std::size_t key = end + keyBitString.size();
    if (bytes->size() < key + keySize) {
        return std::nullopt;
    }
    return sys::Data(bytes->begin() + key, bytes->begin() + key + keySize);
}

} // namespace wirelet
