/*
 * Tests encryption in which a fresh symmetric key encrypts the payload and the receiver's RSA key
 * encrypts that symmetric key. The helpers play the receiver: they make key pairs, export the
 * public half as PEM text and undo both layers with OpenSSL, so the code under test is not checked
 * against itself. The fixture shares one 2048-bit key pair among its tests. Later tests swap
 * single functions of the symmetric algorithm to observe the order of calls and the way failures
 * travel.
 */
#include "libs/storage/Crysmel/HybridEncryption.hpp"
#include "libs/storage/Crysmel/RandomData.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

namespace Hybrid = crysmel::HybridEncryption;

using PrivateKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// The returned pointer owns the key and frees it with EVP_PKEY_free.
PrivateKey generateKey(unsigned int bits) {
    return PrivateKey(EVP_RSA_gen(bits), EVP_PKEY_free);
}

std::string publicKeyPEM(EVP_PKEY* key) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), key);
    char* text = nullptr;
    // The text pointer refers to the BIO's own buffer, which has no terminator and goes away with
    // the BIO, so the string is copied out by length.
    const long length = BIO_get_mem_data(bio.get(), &text);
    return std::string(text, static_cast<std::size_t>(length));
}

// The receiver's side, written against OpenSSL directly.
sys::Data decryptSessionKey(EVP_PKEY* key, const sys::Data& encrypted) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new(key, nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY_decrypt_init(context.get());
    // Must match the padding that the sender uses, here PKCS #1 v1.5.
    EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING);
    std::size_t length = 0;
    // With a null output this call just reports how large the buffer must be, 256 bytes for a
    // 2048-bit key. The second call sets length to the real size, 16 for a session key, and the
    // buffer is cut down to it.
    EVP_PKEY_decrypt(context.get(), nullptr, &length, encrypted.data(), encrypted.size());
    sys::Data plain(length);
    if (EVP_PKEY_decrypt(context.get(), plain.data(), &length, encrypted.data(),
                         encrypted.size()) != 1) {
        return {};
    }
    plain.resize(length);
    return plain;
}

sys::Data decryptPayload(const sys::Data& key, const sys::Data& iv, const sys::Data& encrypted) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data());
    // OpenSSL may write up to one block more than the input length during an update, hence the 16
    // spare bytes.
    sys::Data plain(encrypted.size() + 16);
    int moved = 0, finished = 0;
    EVP_DecryptUpdate(context.get(), plain.data(), &moved, encrypted.data(),
                      static_cast<int>(encrypted.size()));
    // The update holds back the last block; this step checks its padding and appends what remains,
    // so the plaintext length is moved + finished.
    if (EVP_DecryptFinal_ex(context.get(), plain.data() + moved, &finished) != 1) {
        return {};
    }
    plain.resize(static_cast<std::size_t>(moved + finished));
    return plain;
}

// Removes the BEGIN line with its line feed and everything from the END marker on, leaving the
// Base64 body with its line breaks.
std::string withoutBoundaries(std::string pem) {
    pem.erase(0, pem.find('\n') + 1);
    pem.erase(pem.find("-----END"));
    return pem;
}

std::string withoutLineFeeds(std::string text) {
    std::erase(text, '\n');
    return text;
}

// Turns each "\n" into "\r\n", the line ending that the rejection test expects to be refused.
std::string withCarriageReturns(const std::string& pem) {
    std::string text;
    for (const char c : pem) {
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return text;
}

class HybridEncryption : public testing::Test {
protected:
    // Generating an RSA key is slow, so one pair is made for the whole suite. It lives behind a
    // raw pointer and is released in TearDownTestSuite.
    static void SetUpTestSuite() {
        receiver = new PrivateKey(generateKey(2048));
        receiverPEM = publicKeyPEM(receiver->get());
    }
    static void TearDownTestSuite() { delete receiver; }

    static Hybrid::EncryptedData encrypt(const sys::Data& payload, const std::string& pem) {
        return Hybrid::encrypt(payload, Hybrid::AsymmetricAlgorithm::rsa2048PKCS1(pem),
                               Hybrid::SymmetricAlgorithm::aes128());
    }

    static inline PrivateKey* receiver = nullptr;
    static inline std::string receiverPEM;
};

TEST_F(HybridEncryption, TheReceiversPrivateKeyRecoversThePayload) {
    const sys::Data payload = sys::dataFromString("{\"logs\":\"compressed support payload\"}");
    const auto encrypted = encrypt(payload, receiverPEM);

    // An RSA result is as long as the modulus, 2048 / 8 = 256 bytes, whatever the length of the
    // input.
    EXPECT_EQ(encrypted.sessionKey.size(), 256u);
    EXPECT_EQ(encrypted.iv.size(), 16u);
    const sys::Data sessionKey = decryptSessionKey(receiver->get(), encrypted.sessionKey);
    // Stops the test on a wrong size, because decryptPayload hands the bytes to AES-128, which
    // reads 16 of them regardless.
    ASSERT_EQ(sessionKey.size(), 16u);
    EXPECT_EQ(decryptPayload(sessionKey, encrypted.iv, encrypted.payload), payload);
}

// Padding fills up to the next block even when there is nothing to fill: 0 bytes become 16.
TEST_F(HybridEncryption, AnEmptyPayloadIsOnePaddingBlock) {
    const auto encrypted = encrypt({}, receiverPEM);
    EXPECT_EQ(encrypted.payload.size(), 16u);
    EXPECT_EQ(encrypted.iv.size(), 16u);
    EXPECT_EQ(encrypted.sessionKey.size(), 256u);
}

// Key and vector are drawn anew for every call, so equal payloads must not give equal results.
TEST_F(HybridEncryption, EveryEncryptionIsFresh) {
    const sys::Data payload = sys::dataFromString("same");
    const auto first = encrypt(payload, receiverPEM);
    const auto second = encrypt(payload, receiverPEM);
    EXPECT_NE(first.sessionKey, second.sessionKey);
    EXPECT_NE(first.iv, second.iv);
    EXPECT_NE(first.payload, second.payload);
}

TEST_F(HybridEncryption, AcceptsTheKeyWithoutBoundariesOrLineBreaks) {
    for (const std::string& pem :
         {withoutBoundaries(receiverPEM), withoutLineFeeds(withoutBoundaries(receiverPEM))}) {
        const auto encrypted = encrypt(sys::dataFromString("x"), pem);
        const sys::Data sessionKey = decryptSessionKey(receiver->get(), encrypted.sessionKey);
        EXPECT_EQ(decryptPayload(sessionKey, encrypted.iv, encrypted.payload),
                  sys::dataFromString("x"));
    }
}

TEST_F(HybridEncryption, RejectsKeysItCannotUse) {
    const PrivateKey longer = generateKey(4096);
    // Position 40 is the start of a Base64 group, so the eight letters A replace exactly 6 bytes,
    // numbers 30 to 35, with zeros. The total size stays the same, which is why this case expects
    // a different error from the other three.
    std::string notAKey = withoutLineFeeds(withoutBoundaries(receiverPEM));
    notAKey.replace(40, 8, "AAAAAAAA"); // still 294 bytes, no longer an RSA key

    const struct {
        const char* what;
        std::string pem;
        Hybrid::Error::Case expected;
    } cases[] = {
        {"carriage returns stay in the Base64", withCarriageReturns(receiverPEM),
         Hybrid::Error::Case::cannotParseKey},
        {"a 4096-bit key", publicKeyPEM(longer.get()), Hybrid::Error::Case::cannotParseKey},
        {"not Base64", "not a key", Hybrid::Error::Case::cannotParseKey},
        {"294 bytes that are no key", notAKey, Hybrid::Error::Case::wrappedCFError},
    };
    // A plain EXPECT_THROW could not look at the kind of error, so the exception is caught by hand
    // and a call that returns is reported as a failure.
    for (const auto& rejected : cases) {
        try {
            encrypt(sys::dataFromString("payload"), rejected.pem);
            ADD_FAILURE() << rejected.what << ": accepted";
        } catch (const Hybrid::Error& error) {
            EXPECT_EQ(error.kind(), rejected.expected) << rejected.what << ": " << error.what();
        }
    }
}

TEST_F(HybridEncryption, DescribesItsErrors) {
    EXPECT_EQ(Hybrid::Error::cannotParseKey().errorDescription(), "Cannot parse key");
    EXPECT_EQ(Hybrid::Error::cannotEncryptPayload().errorDescription(), "Cannot encrypt payload");
    EXPECT_EQ(Hybrid::Error::cannotEncryptSessionKey().errorDescription(),
              "Cannot encrypt session key");
    const sys::security::SecurityError platform(-50, "The RSA public key data is invalid");
    // The description takes over the platform's message behind a prefix; the status -50 does not
    // appear in it.
    EXPECT_EQ(Hybrid::Error::wrappedCFError(platform).errorDescription(),
              "CFError: The RSA public key data is invalid");
}

TEST_F(HybridEncryption, EncryptsThePayloadBeforeLookingAtTheKey) {
    std::vector<std::string> calls;
    // Each function notes its name before it returns fixed bytes. The lambdas capture calls by
    // reference, so the list has to outlive the spy.
    const Hybrid::SymmetricAlgorithm spy{
        .generateKey =
            [&] {
                calls.push_back("key");
                return sys::Data(16, 1);
            },
        .generateIV =
            [&] {
                calls.push_back("iv");
                return sys::Data(16, 2);
            },
        .encrypt =
            [&](const sys::Data&, const sys::Data&, const sys::Data& payload) {
                calls.push_back("encrypt");
                return payload;
            },
    };
    EXPECT_THROW(Hybrid::encrypt({}, Hybrid::AsymmetricAlgorithm::rsa2048PKCS1("bad"), spy),
                 Hybrid::Error);
    // The unusable key makes the call throw, yet all three symmetric steps are on the list, so the
    // key is examined after the payload has been encrypted.
    EXPECT_EQ(calls, (std::vector<std::string>{"key", "iv", "encrypt"}));
}

TEST_F(HybridEncryption, PassesSymmetricFailuresOn) {
    // Starting from the real algorithm and replacing one function leaves that function as the
    // source of the failure. Its crysmel::Error must come out as it is, not wrapped in a
    // Hybrid::Error.
    Hybrid::SymmetricAlgorithm failingRandom = Hybrid::SymmetricAlgorithm::aes128();
    failingRandom.generateIV = []() -> sys::Data {
        throw crysmel::Error::cannotGenerateRandomValue(-1);
    };
    EXPECT_THROW(
        Hybrid::encrypt({}, Hybrid::AsymmetricAlgorithm::rsa2048PKCS1(receiverPEM), failingRandom),
        crysmel::Error);

    Hybrid::SymmetricAlgorithm shortKey = Hybrid::SymmetricAlgorithm::aes128();
    // One byte short of an AES-128 key: the symmetric step refuses it, and that refusal is
    // reported as cannotEncryptPayload, although the public key is valid.
    shortKey.generateKey = [] { return sys::Data(15, 1); };
    try {
        Hybrid::encrypt({}, Hybrid::AsymmetricAlgorithm::rsa2048PKCS1(receiverPEM), shortKey);
        ADD_FAILURE() << "a 15-byte session key was accepted";
    } catch (const Hybrid::Error& error) {
        EXPECT_EQ(error.kind(), Hybrid::Error::Case::cannotEncryptPayload);
    }
}

} // namespace
