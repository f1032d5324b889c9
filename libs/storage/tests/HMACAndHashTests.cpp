/*
 * Checks message authentication codes, digests, hex output and random bytes against published
 * values and expected sizes. The binary results are turned into text with hexString and compared
 * with lower-case literals, so a fault in hexString would show up in the HMAC and hash tests too;
 * it has a small test of its own to tell the two apart. Random output has no expected value, so
 * its test looks at length and at a difference between two calls.
 */
#include "libs/storage/Crysmel/HMAC.hpp"
#include "libs/storage/Crysmel/Hash.hpp"
#include "libs/storage/Crysmel/HexString.hpp"
#include "libs/storage/Crysmel/RandomData.hpp"
#include "libs/storage/tests/HexBytes.hpp"

#include <gtest/gtest.h>

namespace {

using crysmel::hexString;
namespace HMAC = crysmel::HMAC;
namespace Hash = crysmel::Hash;

// The key is hex because one of them consists of unprintable bytes, the data is plain text, and
// mac is the expected code in lower-case hex.
struct HMACVector {
    HMAC::Algorithm algorithm;
    const char* keyHex;
    const char* data;
    const char* mac;
};

// RFC 4231, test cases 1 and 2.
const HMACVector rfc4231[] = {
    {HMAC::Algorithm::SHA224, "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", "Hi There",
     "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22"},
    {HMAC::Algorithm::SHA256, "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", "Hi There",
     "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
    {HMAC::Algorithm::SHA384, "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", "Hi There",
     "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9"
     "cb6"},
    {HMAC::Algorithm::SHA512, "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", "Hi There",
     "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f"
     "4e4"
     "be9d914eeb61f1702e696c203a126854"},
    {HMAC::Algorithm::SHA224, "4a656665", "what do ya want for nothing?",
     "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44"},
    {HMAC::Algorithm::SHA256, "4a656665", "what do ya want for nothing?",
     "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
    {HMAC::Algorithm::SHA384, "4a656665", "what do ya want for nothing?",
     "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21"
     "649"},
    {HMAC::Algorithm::SHA512, "4a656665", "what do ya want for nothing?",
     "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e"
     "6fd"
     "caeab1a34d4a6b4b636e070a38bce737"},
};

// Data and key can each be given as bytes or as text, which makes four overloads. All four must
// agree with the published code for each row.
TEST(HMAC, MatchesRFC4231InEveryForm) {
    for (const HMACVector& vector : rfc4231) {
        const sys::Data key = bytesFromHex(vector.keyHex);
        const sys::Data data = sys::dataFromString(vector.data);
        // The key bytes, 0x0b in one case and 4a 65 66 65 in the other, are all below 0x80, so
        // they are the same bytes as text.
        const std::string keyText = sys::stringFromData(key);
        EXPECT_EQ(hexString(HMAC::authenticationCode(vector.algorithm, data, key)), vector.mac);
        EXPECT_EQ(hexString(HMAC::authenticationCode(vector.algorithm,
                                                     std::string_view(vector.data), key)),
                  vector.mac);
        EXPECT_EQ(
            hexString(HMAC::authenticationCode(vector.algorithm, data, std::string_view(keyText))),
            vector.mac);
        EXPECT_EQ(hexString(HMAC::authenticationCode(
                      vector.algorithm, std::string_view(vector.data), std::string_view(keyText))),
                  vector.mac);
    }
}

// HMAC fills a short key up with zeros to the hash's block size, so an empty key is well defined
// and must not be rejected.
TEST(HMAC, AcceptsAnEmptyKeyAndEmptyData) {
    // openssl dgst -sha256 -hmac '' of no input
    EXPECT_EQ(
        hexString(HMAC::authenticationCode(HMAC::Algorithm::SHA256, sys::Data{}, sys::Data{})),
        "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
    // Here the length alone is checked: 512 bits are 64 bytes, and 224 bits below are 28.
    EXPECT_EQ(
        HMAC::authenticationCode(HMAC::Algorithm::SHA512, sys::dataFromString("x"), sys::Data{})
            .size(),
        64u);
    EXPECT_EQ(
        HMAC::authenticationCode(HMAC::Algorithm::SHA224, sys::dataFromString("x"), sys::Data{})
            .size(),
        28u);
}

// Besides the digest itself, digestLength has to agree with the size really produced, for instance
// 16 bytes for MD5 and 48 for SHA384.
TEST(Hash, DigestsOfABCMatchTheStandards) {
    const struct {
        Hash::Algorithm algorithm;
        const char* digest;
    } vectors[] = {
        {Hash::Algorithm::SHA224, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {Hash::Algorithm::SHA256,
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {Hash::Algorithm::SHA384, "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
                                  "8086072ba1e7cc2358baeca134c825a7"},
        {Hash::Algorithm::SHA512, "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                                  "2192992a274fc1a836ba3c23a3feebbd"
                                  "454d4423643ce80e2a9ac94fa54ca49f"},
        {Hash::Algorithm::MD5, "900150983cd24fb0d6963f7d28e17f72"},
    };
    for (const auto& vector : vectors) {
        const sys::Data digest = Hash::digest(vector.algorithm, sys::dataFromString("abc"));
        EXPECT_EQ(hexString(digest), vector.digest);
        EXPECT_EQ(digest.size(), Hash::digestLength(vector.algorithm));
    }
    // Empty input is valid and has a fixed digest of its own.
    EXPECT_EQ(hexString(Hash::digest(Hash::Algorithm::SHA256, sys::Data{})),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// The bytes 0x00 and 0x0f show that leading zeros are kept: without them the output would be
// shorter than two digits per byte and could not be read back.
TEST(HexString, WritesTwoLowerCaseDigitsPerByte) {
    EXPECT_EQ(hexString(sys::Data{0x00, 0x0f, 0xa0}), "000fa0");
    EXPECT_EQ(hexString(sys::Data{}), "");
}

TEST(RandomData, GivesFreshBytesOfTheRequestedCount) {
    // Without an argument the count is 16, the size of an AES block.
    const sys::Data first = crysmel::randomData();
    EXPECT_EQ(first.size(), 16u);
    // Two independent draws of 16 random bytes agree with a chance of 1 in 2^128, so equality
    // means that the source repeats itself.
    EXPECT_NE(crysmel::randomData(), first);
    // A count of zero gives an empty buffer and is not an error.
    EXPECT_EQ(crysmel::randomData(0).size(), 0u);
    EXPECT_EQ(crysmel::randomData(1000).size(), 1000u);
}

// The status has to survive both as a number and inside the text, sign included.
TEST(RandomData, ErrorCarriesTheStatusInItsDescription) {
    const auto error = crysmel::Error::cannotGenerateRandomValue(-50);
    EXPECT_EQ(error.errorDescription(), "Cannot generate random value: -50");
    EXPECT_EQ(error.status(), -50);
}

} // namespace
