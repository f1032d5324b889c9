/*
 * Checks how a payload is sealed into an envelope and how the payloads look as JSON. Envelopes
 * made by the live encryption client are opened again with openEnvelope and the suite's private
 * key, which verifies the key wrapping, the cipher and the compression together. The failure tests
 * expect one outer error kind, with the cause kept inside it. The last test needs no key and
 * compares exact JSON texts and the mapping of connection states.
 */
#include "libs/support/Implementation/CustomerSupportError.hpp"
#include "libs/support/Implementation/SupportPayloads.hpp"
#include "libs/support/testing/EnvelopeReader.hpp"

#include <gtest/gtest.h>

namespace customersupport {
namespace {

using testing::openEnvelope;

// The identifiers are listed out of alphabetical order and one contains a slash. The expected JSON
// has the keys sorted and the slash unescaped.
const PrivacyPayload payload{"secret_menu", {{"keychain", "K-1"}, {"idfv", "V/2"}}};

class SupportEncryptionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { key = testing::generateKey(); }
    static inline testing::KeyPair key;
    const EncryptionClient client = EncryptionClient::live();
};

TEST_F(SupportEncryptionTest, EnvelopeOpensWithThePrivateKeyAndIsFreshEachTime) {
    const std::string pem = testing::publicKeyPEM(key);
    const std::string expected =
        R"({"intent":"secret_menu","user_ids":{"idfv":"V/2","keychain":"K-1"}})";
    std::set<std::string> envelopes;
    // The public key is accepted both as PEM text and as its bare base64 on one line.
    for (const std::string& publicKey : {pem, testing::bareKey(pem)}) {
        for (int round = 0; round < 2; ++round) {
            const std::string text = client.encrypt(payload, {"RSA2048PKCS1", "key-7", publicKey});
            // The envelope has to be one unbroken run of characters, since the mail body places it
            // between two marker lines.
            EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);
            envelopes.insert(text);
            const testing::OpenedEnvelope opened = openEnvelope(text, key);
            EXPECT_EQ(opened.payloadJSON, expected);
            EXPECT_EQ(opened.envelope.algorithm, "RSA2048PKCS1");
            EXPECT_EQ(opened.envelope.keyID, "key-7");
            // A 2048-bit key yields 256 encrypted bytes. Base64 turns each started group of 3 into
            // 4 characters: 86 groups, 344 characters.
            EXPECT_EQ(opened.envelope.sessionKey.size(), 344u);
            EXPECT_EQ(opened.sessionKey.size(), 16u);
            EXPECT_EQ(opened.iv.size(), 16u);
            // CBC with padding produces whole blocks of 16 bytes.
            EXPECT_EQ(opened.ciphertext.size() % 16, 0u);
        }
    }
    // Two key forms with two rounds each give four envelopes. All differ although the payload is
    // the same, because the session key and IV are not reused.
    EXPECT_EQ(envelopes.size(), 4u);
}

TEST_F(SupportEncryptionTest, AlgorithmsOtherThanTheOneAreRefusedAsTheyCame) {
    const std::string pem = testing::publicKeyPEM(key);
    // The name must match exactly: other letter case, a trailing space and an empty name are all
    // refused.
    for (const char* algorithm : {"rsa2048pkcs1", "RSA2048PKCS1 ", ""}) {
        try {
            client.encrypt(payload, {algorithm, "k", pem});
            ADD_FAILURE() << algorithm;
        } catch (const CustomerSupportError& error) {
            EXPECT_EQ(error.kind(), CustomerSupportError::Case::encryptionFailed);
            try {
                // The cause is held as an exception pointer, and rethrowing it is the way to look
                // at its type and fields.
                std::rethrow_exception(error.underlying());
            } catch (const CustomerSupportError& underlying) {
                EXPECT_EQ(underlying.kind(),
                          CustomerSupportError::Case::unsupportedEncryptionAlgorithm);
                // The refused name is reported unchanged, with its case and its trailing space.
                EXPECT_EQ(underlying.algorithm(), algorithm);
            }
        }
    }
}

TEST_F(SupportEncryptionTest, KeysOfAnotherFormFail) {
    const std::string pem = testing::publicKeyPEM(key);
    std::string crlf;
    // Builds the same PEM with Windows line ends, which is refused although the key inside is
    // unchanged.
    for (const char character : pem) {
        crlf += character == '\n' ? std::string("\r\n") : std::string(1, character);
    }
    // A well-formed key of 1024 bits, refused for its size alone.
    const std::string small = testing::publicKeyPEM(testing::generateKey(1024));
    // The DER of the bare PKCS#1 key is the SubjectPublicKeyInfo without its 24-byte header.
    const sys::Data spki = sys::dataFromBase64(testing::bareKey(pem)).value();
    const std::string pkcs1 = sys::base64EncodedString(sys::Data(spki.begin() + 24, spki.end()));
    for (const std::string& bad : {crlf, small, pkcs1, std::string("not a key")}) {
        try {
            client.encrypt(payload, {"RSA2048PKCS1", "k", bad});
            ADD_FAILURE() << bad;
        } catch (const CustomerSupportError& error) {
            EXPECT_EQ(error.kind(), CustomerSupportError::Case::encryptionFailed);
        }
    }
}

TEST(SupportPayloads, EveryKeyIsWrittenAndConnectionsMapToTheirStatus) {
    const SupportPayload support{UserPayload("b", "k", "kud", "ud", "S", "", "de"),
                                 AppPayload("torv", "", "210", "17.0", "iPhone14,2", "menu"),
                                 DevicePayload{ConnectionStatus::wifi}};
    // Empty strings, here bundle_name and country, are written as empty values and not left out.
    // Keys come out in alphabetical order at each level.
    EXPECT_EQ(
        sys::stringFromData(sys::JSONEncoder().encode(support)),
        R"({"app":{"bundle_name":"","bundle_version":"210","intent":"menu","ios_version":"17.0",)"
        R"("platform":"iPhone14,2","torv_id":"torv"},"device":{"connection_status":"wifi"},)"
        R"("user":{"backend_id":"b","country":"","keychain_id":"k","keychain_userdefaults_id":"kud",)"
        R"("language":"de","session_id":"S","userdefaults_id":"ud"}})");
    EXPECT_EQ(sys::JSONDecoder().decode<UserPayload>(sys::JSONEncoder().encode(support.user)),
              support.user);
    // An empty set of identifiers is still written, as an empty object.
    EXPECT_EQ(sys::stringFromData(sys::JSONEncoder().encode(PrivacyPayload{"x", {}})),
              R"({"intent":"x","user_ids":{}})");

    using Interface = tamblin::ReachabilityClient::Interface;
    using State = tamblin::ReachabilityClient::State;
    // Being offline outweighs the interface, and being online without a known interface also
    // counts as disconnected. Wired Ethernet is reported as wifi, while loopback and other
    // interfaces become unknown.
    const std::vector<std::pair<State, ConnectionStatus>> table{
        {State(false, Interface::wifi), ConnectionStatus::disconnected},
        {State(true, std::nullopt), ConnectionStatus::disconnected},
        {State(true, Interface::other), ConnectionStatus::unknown},
        {State(true, Interface::wifi), ConnectionStatus::wifi},
        {State(true, Interface::cellular), ConnectionStatus::cellular},
        {State(true, Interface::wiredEthernet), ConnectionStatus::wifi},
        {State(true, Interface::loopback), ConnectionStatus::unknown},
    };
    for (const auto& [state, status] : table) {
        EXPECT_EQ(connectionStatus(state), status) << rawValue(status);
    }
}

} // namespace
} // namespace customersupport
