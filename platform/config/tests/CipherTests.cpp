/*
 * Checks the AES helpers from raw blocks up to encrypted JSON. Encryption returns base64 text
 * while decryptData takes the decoded bytes, so most tests pass through dataFromBase64 in between.
 * The lower-level calls report trouble by throwing, whereas the decodable helpers return nothing,
 * and the tests fix which failures also print a line. The last test covers plain key replacement
 * in text, which involves no encryption.
 */
#include "platform/config/Cipher.hpp"
#include "system/foundation/Base64.hpp"
#include "system/foundation/Hex.hpp"
#include "system/security/AesCipher.hpp"

#include <gtest/gtest.h>

namespace tilvane {
namespace {

// The key is raw bytes held in a string, zero bytes included, not readable text. The hex must be
// valid, as the result is dereferenced unchecked.
std::string keyFromHex(std::string_view hex) {
    return sys::stringFromData(*sys::dataFromHexString(hex));
}

sys::Data bytes(std::string_view hex) {
    return *sys::dataFromHexString(hex);
}

// Published AES-128 single-block vectors (FIPS-197 appendix C.1, SP 800-38A F.1.1).
TEST(Cipher, EncryptsKnownAnswerBlocksAndPadsAWholeBlock) {
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    for (const Vector& v :
         {Vector{"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
                 "69c4e0d86a7b0430d8cdb78070b4c55a"},
          Vector{"2b7e151628aed2a6abf7158809cf4f3c", "6bc1bee22e409f96e93d7e117393172a",
                 "3ad77bb40d7a3660a89ecaf32466ef97"}}) {
        const std::string key = keyFromHex(v.key);
        const std::string base64 = encryptData(bytes(v.plain), key);
        // One plain block plus one padding block makes 32 bytes, and base64 turns those into 11
        // groups of 4 characters, which is 44.
        EXPECT_EQ(base64.size(), 44u);
        const sys::Data cipher = *sys::dataFromBase64(base64);
        // Must stop the test on failure, because the iterators below step 16 bytes into the data.
        ASSERT_EQ(cipher.size(), 32u);
        // In ECB mode each block is encrypted on its own, so the first one equals the published
        // value whatever padding follows.
        EXPECT_EQ(sys::hexString(sys::Data(cipher.begin(), cipher.begin() + 16)), v.cipher);
        // The second block is a whole block of padding: sixteen bytes of 16.
        sys::Data padding;
        // Decrypting without padding removal keeps the padding bytes visible; the normal call
        // would strip them.
        ASSERT_EQ(sys::security::aesCrypt(sys::security::CryptOperation::decrypt,
                                          sys::security::CipherMode::ecbNoPadding,
                                          sys::dataFromString(key), sys::Data(16, 0),
                                          sys::Data(cipher.begin() + 16, cipher.end()), padding),
                  sys::security::CryptStatus::success);
        EXPECT_EQ(padding, sys::Data(16, 16));
        EXPECT_EQ(decryptData(cipher, key), bytes(v.plain));
    }
}

TEST(Cipher, RoundTripsAnyLengthAndTellsKeysApartByCase) {
    const std::string key = "0123456789abcdef";
    for (std::size_t length : {0u, 1u, 15u, 17u, 100u}) {
        const sys::Data plain(length, 0x5a);
        const sys::Data cipher = *sys::dataFromBase64(encryptData(plain, key));
        // Padding is added even when the length is already a multiple of 16: 0 and 15 bytes give
        // 16, 17 gives 32, and 100 gives 112.
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16);
        EXPECT_EQ(decryptData(cipher, key), plain);
    }
    const sys::Data cipher = *sys::dataFromBase64(encryptData(sys::dataFromString("{}"), key));
    // The keys differ only in the case of the last letter. The result is empty rather than an
    // exception.
    EXPECT_EQ(aes128Decrypted(cipher, "0123456789abcdeF"), std::nullopt);
}

TEST(Cipher, RefusesWrongKeyLengthsAndBrokenCiphertext) {
    const sys::Data block(16, 1);
    // Lengths 0, 5, 15 and 17, the last two being one off a valid key on either side. The data is
    // a whole block, so only the key can be the cause.
    for (std::string_view key : {"", "short", "0123456789abcde", "0123456789abcdef0"}) {
        EXPECT_THROW(encryptData(block, key), CipherError) << key;
        EXPECT_THROW(decryptData(block, key), CipherError) << key;
    }
    EXPECT_NO_THROW(encryptData(block, std::string(24, 'k')));
    EXPECT_NO_THROW(encryptData(block, std::string(32, 'k')));
    try {
        // Here the key is valid and the data is one byte short of a block, so the error kind must
        // point to the data.
        decryptData(sys::Data(15, 0), "0123456789abcdef");
        FAIL();
    } catch (const CipherError& error) {
        EXPECT_EQ(error.kind(), CipherError::Kind::dataNotWholeBlocks);
    }
}

TEST(Cipher, Base64DecodableGivesNothingQuietlyOrWithOneLine) {
    const std::string key = "0123456789abcdef";
    const std::string valid = encryptData(sys::dataFromString("[1,2]"), key);
    EXPECT_EQ(decryptBase64Decodable<std::vector<int>>(valid, key), (std::vector<int>{1, 2}));

    ::testing::internal::CaptureStdout();
    // A trailing newline is enough to make the base64 unreadable; the result is empty and nothing
    // is printed.
    EXPECT_EQ(decryptBase64Decodable<std::vector<int>>(valid + "\n", key), std::nullopt);
    // This text decrypts well, but a JSON null counts as no value, which is also silent.
    EXPECT_EQ(decryptBase64Decodable<std::vector<int>>(
                  encryptData(sys::dataFromString("null"), key), key),
              std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    ::testing::internal::CaptureStdout();
    // A wrong key, by contrast, is reported on the standard output.
    EXPECT_EQ(decryptBase64Decodable<std::vector<int>>(valid, "fedcba9876543210"), std::nullopt);
    EXPECT_TRUE(::testing::internal::GetCapturedStdout().starts_with("Decryption ERROR: "));

    // The unreadable entry is skipped without ending the list, so three inputs give two results.
    const auto list = decryptBase64List<std::vector<int>>({valid, "not base64!", valid}, key);
    EXPECT_EQ(list.size(), 2u);

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(encryptEncodable<std::vector<int>>(std::nullopt, key), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(Cipher, JSONObjectMustBeAnObjectOrArray) {
    const std::string key = "0123456789abcdef";
    const auto encrypted = [&](const char* text) {
        return *sys::dataFromBase64(encryptData(sys::dataFromString(text), key));
    };
    EXPECT_TRUE(decryptJSONObject(encrypted(R"({"a":1})"), key).is_object());
    // The decryption succeeds and the text is valid JSON; it is refused because its top level is a
    // bare string.
    EXPECT_THROW(decryptJSONObject(encrypted(R"("text")"), key), sys::DecodingError);
}

TEST(Cipher, ReplacingKeysFollowsTheMapOrder) {
    EXPECT_EQ(replacingKeys("a-b-a", {{"a", "x"}}), "x-b-x");
    // Ordered map: "a" first, so the later entry sees its result.
    EXPECT_EQ(replacingKeys("a-b", {{"a", "b"}, {"b", "c"}}), "c-c");
}

} // namespace
} // namespace tilvane
