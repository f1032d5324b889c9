/*
 * Checks the Ed25519 key types against published vectors and against each other. The vectors fix
 * the exact public keys and signatures, and altered copies of them must fail to verify. The other
 * tests use newly made keys to check that signatures are bound to their key, how the encoded
 * public key is built, and that raw keys of a wrong length are refused.
 */
#include "system/foundation/Hex.hpp"
#include "system/security/Ed25519PrivateKey.hpp"
#include "system/security/Ed25519PublicKey.hpp"
#include "system/security/SecurityError.hpp"

#include <gtest/gtest.h>

namespace {

using sys::Data;
using namespace sys::security;

// Dereferences the result unchecked, so it is fit only for literals known to be valid hexadecimal.
Data hex(std::string_view text) {
    return *sys::dataFromHexString(text);
}

struct Vector {
    const char* secretKey;
    const char* publicKey;
    const char* message;
    const char* signature;
};

// RFC 8032, section 7.1, tests 1 to 3.
constexpr Vector rfc8032[] = {
    {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9"
     "b46bd25bf5f0595bbe24655141438e7a100b"},
    {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f1"
     "1d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984d"
     "c6594a7c15e9716ed28dc027beceea1ec40a"},
};

TEST(Ed25519Test, SignsAndVerifiesTheRfc8032Vectors) {
    for (const auto& vector : rfc8032) {
        SCOPED_TRACE(vector.publicKey);
        const auto privateKey = Ed25519PrivateKey::fromRawRepresentation(hex(vector.secretKey));
        const auto publicKey = Ed25519PublicKey::fromRawRepresentation(hex(vector.publicKey));
        const Data message = hex(vector.message);
        const Data signature = hex(vector.signature);

        EXPECT_EQ(privateKey.publicKey().rawRepresentation(), hex(vector.publicKey));
        // Ed25519 signing is deterministic, so the signature can be compared byte for byte.
        EXPECT_EQ(privateKey.signature(message), signature);
        EXPECT_TRUE(publicKey.isValidSignature(signature, message));

        Data otherMessage = message;
        // Even a zero byte at the end must count; for the first vector this turns the empty
        // message into one of a single byte.
        otherMessage.push_back(0);
        EXPECT_FALSE(publicKey.isValidSignature(signature, otherMessage));
        // A signature is two halves of 32 bytes: 0 and 31 are the ends of the first half, 63 is
        // the last byte of the second.
        for (const std::size_t flipped : {std::size_t{0}, std::size_t{31}, std::size_t{63}}) {
            Data damaged = signature;
            damaged[flipped] ^= 0x01;
            EXPECT_FALSE(publicKey.isValidSignature(damaged, message)) << flipped;
        }
        // One byte short, 63 instead of 64: a wrong length must give false, not an exception.
        EXPECT_FALSE(
            publicKey.isValidSignature(Data(signature.begin(), signature.end() - 1), message));
        EXPECT_FALSE(publicKey.isValidSignature(Data{}, message));
    }
}

TEST(Ed25519Test, ASignatureOfAnotherKeyDoesNotVerify) {
    // The test depends on two default-constructed keys being different.
    const Ed25519PrivateKey signer;
    const Ed25519PrivateKey other;
    const Data message = sys::dataFromString("the bundle");
    EXPECT_TRUE(signer.publicKey().isValidSignature(signer.signature(message), message));
    EXPECT_FALSE(other.publicKey().isValidSignature(signer.signature(message), message));
}

TEST(Ed25519Test, ThePublicKeyInfoIsTheFixedPrefixAndTheRawKey) {
    const Ed25519PrivateKey key;
    const Data info = key.publicKey().subjectPublicKeyInfo();
    // These 12 bytes and the 32 of the raw key make 44 in all.
    Data expected = hex("302a300506032b6570032100");
    const Data raw = key.publicKey().rawRepresentation();
    expected.insert(expected.end(), raw.begin(), raw.end());
    EXPECT_EQ(info, expected);
}

TEST(Ed25519Test, KeysOfTheWrongLengthAreRefused) {
    // A raw key has 32 bytes: the lengths cover none, one too few, one too many and double.
    for (const std::size_t length : {0, 31, 33, 64}) {
        EXPECT_THROW(Ed25519PublicKey::fromRawRepresentation(Data(length, 1)), SecurityError);
        EXPECT_THROW(Ed25519PrivateKey::fromRawRepresentation(Data(length, 1)), SecurityError);
    }
}

} // namespace
