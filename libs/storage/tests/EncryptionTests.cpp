/*
 * Checks the AES functions against published vectors and against their rules for key length,
 * vector length and padding. Encrypting and decrypting both report refusal by an empty optional,
 * so the tests assert on the result before they dereference it where a later step needs the bytes.
 * The known-answer table drives one parameterized test, and the tests after it cover refusals,
 * padded sizes, a wrong key, unpadded input and the overloads that take text.
 */
#include "libs/storage/Crysmel/Encryption.hpp"
#include "libs/storage/Crysmel/HexString.hpp"
#include "libs/storage/tests/HexBytes.hpp"

#include <gtest/gtest.h>

namespace {

using crysmel::hexString;
using crysmel::Encryption::Algorithm;
using crysmel::Encryption::Options;
namespace Encryption = crysmel::Encryption;

// NIST SP 800-38A, appendix F: two plaintext blocks under the vector 00 01 .. 0f.
const sys::Data nistPlaintext =
    bytesFromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
// Sixteen bytes, one AES block. It is passed in the ECB cases too, although that mode does not use
// a vector, because the functions check its length there as well.
const sys::Data nistIV = bytesFromHex("000102030405060708090a0b0c0d0e0f");

// Key and ciphertext are hex text. The ciphertext must be in lower case, since it is compared as a
// string with the output of hexString.
struct KnownAnswer {
    Algorithm algorithm;
    Options options;
    const char* key;
    const char* ciphertext; // of nistPlaintext; with PKCS7 the final padding block is included
};

class AESKnownAnswers : public testing::TestWithParam<KnownAnswer> {};

// Runs once for each row of the table below. Encryption is compared with the published bytes
// first, so an error that cancels out in the round trip is still noticed.
TEST_P(AESKnownAnswers, EncryptsToTheVectorAndDecryptsBack) {
    const KnownAnswer& vector = GetParam();
    const sys::Data key = bytesFromHex(vector.key);

    const auto ciphertext =
        Encryption::encrypt(vector.algorithm, key, nistIV, vector.options, nistPlaintext);
    ASSERT_TRUE(ciphertext);
    EXPECT_EQ(hexString(*ciphertext), vector.ciphertext);

    const auto plaintext =
        Encryption::decrypt(vector.algorithm, key, nistIV, vector.options, *ciphertext);
    ASSERT_TRUE(plaintext);
    EXPECT_EQ(*plaintext, nistPlaintext);
}

// The PKCS7 rows are the CBC vectors: 32 bytes of plaintext are already two whole blocks, so
// padding adds a third and the result has 48 bytes, or 96 hex digits. The ECB rows have no padding
// and stay at 32 bytes, or 64 digits.
INSTANTIATE_TEST_SUITE_P(
    NistVectors, AESKnownAnswers,
    testing::Values(
        KnownAnswer{Algorithm::AES128, Options::PKCS7, "2b7e151628aed2a6abf7158809cf4f3c",
                    "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a9176"
                    "78b255e21d7100b988ffec32feeafaf23538"},
        KnownAnswer{Algorithm::AES192, Options::PKCS7,
                    "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
                    "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69"
                    "145ac81ca99c3a1e883fa8d834316a2275ec"},
        KnownAnswer{Algorithm::AES256, Options::PKCS7,
                    "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
                    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc670"
                    "2c7d3a3aa5e0213db1a9901f9036cf5102d2"},
        KnownAnswer{Algorithm::AES128, Options::ECB, "2b7e151628aed2a6abf7158809cf4f3c",
                    "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"},
        KnownAnswer{Algorithm::AES256, Options::ECB,
                    "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
                    "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"}));

// A 16-byte key is too short for AES256, which needs 32 bytes, and for AES192, which needs 24. The
// 15-byte vector is one short of a block and is refused even for ECB.
TEST(Encryption, RefusesKeysAndVectorsOfTheWrongLength) {
    const sys::Data key16(16, 1);
    const sys::Data data(16, 7);
    EXPECT_FALSE(Encryption::encrypt(Algorithm::AES256, key16, nistIV, Options::PKCS7, data));
    EXPECT_FALSE(Encryption::decrypt(Algorithm::AES192, key16, nistIV, Options::PKCS7, data));
    EXPECT_FALSE(
        Encryption::encrypt(Algorithm::AES128, key16, sys::Data(15, 0), Options::PKCS7, data));
    EXPECT_FALSE(
        Encryption::encrypt(Algorithm::AES128, key16, sys::Data(15, 0), Options::ECB, data));
}

TEST(Encryption, PaddingAlwaysAddsAtLeastOneBlock) {
    const sys::Data key(32, 3);
    // The lengths sit around the block boundary: 0 and 15 give 16 bytes, 16 and 17 give 32. At 16
    // the formula reads (16 / 16 + 1) * 16 = 32, a whole block of padding.
    for (const std::size_t length : {0u, 15u, 16u, 17u}) {
        const sys::Data plaintext(length, 0x5a);
        const auto ciphertext =
            Encryption::encrypt(Algorithm::AES256, key, nistIV, Options::PKCS7, plaintext);
        ASSERT_TRUE(ciphertext);
        EXPECT_EQ(ciphertext->size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(Encryption::decrypt(Algorithm::AES256, key, nistIV, Options::PKCS7, *ciphertext),
                  plaintext);
    }
}

TEST(Encryption, DecryptingWithAnotherKeyFailsThePaddingCheck) {
    // Keep this text, the keys and the vector as they are. Roughly one wrong key in 256 leaves an
    // ending that passes for valid padding, so other inputs could make the last expectation fail
    // without any change in the cipher.
    const sys::Data plaintext = sys::dataFromString("a state that must not read back wrongly");
    const auto ciphertext =
        Encryption::encrypt(Algorithm::AES256, sys::Data(32, 1), nistIV, Options::PKCS7, plaintext);
    ASSERT_TRUE(ciphertext);
    // This key's output happens to end in bytes that are not valid padding.
    EXPECT_FALSE(Encryption::decrypt(Algorithm::AES256, sys::Data(32, 2), nistIV, Options::PKCS7,
                                     *ciphertext));
}

// Three blocks of 16 stay 48 bytes because nothing is padded. Twenty bytes are one block and a
// remainder of 4, which is refused in both directions.
TEST(Encryption, ECBNeedsWholeBlocks) {
    const sys::Data key(16, 9);
    EXPECT_EQ(
        Encryption::encrypt(Algorithm::AES128, key, nistIV, Options::ECB, sys::Data(48, 1))->size(),
        48u);
    EXPECT_FALSE(
        Encryption::encrypt(Algorithm::AES128, key, nistIV, Options::ECB, sys::Data(20, 1)));
    EXPECT_FALSE(
        Encryption::decrypt(Algorithm::AES128, key, nistIV, Options::ECB, sys::Data(20, 1)));
}

TEST(Encryption, TextFormsUseTheUTF8BytesOfKeyAndVector) {
    // The 32 characters are 32 bytes, the size of an AES256 key, and the vector's 16 characters
    // fill one block.
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string iv = "fedcba9876543210";
    const sys::Data plaintext = sys::dataFromString("{\"state\":1}");
    // Key, vector and plaintext are fixed, so both forms must give identical bytes. Two empty
    // results would compare equal too; the round trip below rules that out.
    EXPECT_EQ(Encryption::encrypt(Algorithm::AES256, std::string_view(key), iv, Options::PKCS7,
                                  plaintext),
              Encryption::encrypt(Algorithm::AES256, sys::dataFromString(key),
                                  sys::dataFromString(iv), Options::PKCS7, plaintext));
    const auto ciphertext = Encryption::encrypt(Algorithm::AES256, std::string_view(key), iv,
                                                Options::PKCS7, plaintext);
    EXPECT_EQ(Encryption::decrypt(Algorithm::AES256, std::string_view(key), iv, Options::PKCS7,
                                  *ciphertext),
              plaintext);
    // Nine bytes are refused: a short text key is neither padded nor stretched to the needed
    // length.
    EXPECT_FALSE(Encryption::encrypt(Algorithm::AES256, std::string_view("short key"), iv,
                                     Options::PKCS7, plaintext));
}

} // namespace
