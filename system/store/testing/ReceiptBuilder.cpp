/*
 * Builds signed receipts for tests by hand-encoding DER attributes and letting OpenSSL wrap them
 * in a PKCS #7 container. The constructor makes a P-256 key and a certificate signed with that
 * same key, and keeps the certificate's PEM text for callers to verify against. Each receipt is
 * then nested from the inside out: attributes, the set around them, the signed container. Failed
 * checks throw std::runtime_error.
 */
#include "system/store/testing/ReceiptBuilder.hpp"

#include <cstdint>
#include <fstream>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <stdexcept>

namespace sys::store::testing {
namespace {

using Bytes = std::vector<unsigned char>;

// Puts the tag and length before the content. Lengths below 128 fit in one byte; longer ones get a
// byte holding 0x80 plus the count of length bytes, then the length, high byte first. For example,
// 300 bytes of content give 0x82 0x01 0x2C.
Bytes derElement(std::uint8_t tag, const Bytes& content) {
    Bytes element{tag};
    const std::size_t length = content.size();
    if (length < 0x80) {
        element.push_back(static_cast<unsigned char>(length));
    } else {
        Bytes lengthBytes;
        for (std::size_t rest = length; rest > 0; rest >>= 8) {
            lengthBytes.insert(lengthBytes.begin(), static_cast<unsigned char>(rest & 0xFF));
        }
        element.push_back(static_cast<unsigned char>(0x80 | lengthBytes.size()));
        element.insert(element.end(), lengthBytes.begin(), lengthBytes.end());
    }
    element.insert(element.end(), content.begin(), content.end());
    return element;
}

// The type is written as a one-byte INTEGER, so it must stay within 0 to 127; from 128 up the byte
// would read as negative. For type 19 and "1.2.3", the text takes 7 bytes as a UTF-8 string and 9
// inside its octet string, which with two 3-byte integers makes a sequence of 15 content bytes.
Bytes attribute(int type, const std::string& text) {
    Bytes content = derElement(0x02, {static_cast<unsigned char>(type)});
    const Bytes version = derElement(0x02, {1});
    const Bytes value = derElement(0x04, derElement(0x0C, Bytes(text.begin(), text.end())));
    content.insert(content.end(), version.begin(), version.end());
    content.insert(content.end(), value.begin(), value.end());
    return derElement(0x30, content);
}

void check(bool condition, const char* what) {
    if (!condition) {
        throw std::runtime_error(std::string("ReceiptBuilder: ") + what);
    }
}

} // namespace

struct ReceiptBuilder::Keys {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    // Both free functions accept null, so this also cleans up when the constructor throws halfway.
    ~Keys() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

ReceiptBuilder::ReceiptBuilder()
    : keys_(std::make_unique<Keys>()) {
    keys_->key = EVP_EC_gen("P-256");
    check(keys_->key != nullptr, "no key");
    keys_->certificate = X509_new();
    X509* certificate = keys_->certificate;
    // X.509 counts versions from zero, so 2 means version 3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24 * 365);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Test Store"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(certificate, name);
    X509_set_pubkey(certificate, keys_->key);
    // Signing comes last because the signature covers the fields set above.
    check(X509_sign(certificate, keys_->key, EVP_sha256()) > 0, "cannot sign the certificate");

    BIO* pem = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(pem, certificate);
    char* data = nullptr;
    // The data pointer refers to the BIO's own memory, so the text is copied before the BIO is
    // freed.
    const long length = BIO_get_mem_data(pem, &data);
    certificatePEM_.assign(data, static_cast<std::size_t>(length));
    BIO_free(pem);
}

// Defined here, where Keys is complete, because the unique_ptr must be able to delete it.
ReceiptBuilder::~ReceiptBuilder() = default;

Bytes ReceiptBuilder::receipt(const std::optional<std::string>& originalApplicationVersion) const {
    Bytes attributes = attribute(2, "com.velmora.app");
    if (originalApplicationVersion) {
        const Bytes version = attribute(19, *originalApplicationVersion);
        attributes.insert(attributes.end(), version.begin(), version.end());
    }
    const Bytes payload = derElement(0x31, attributes);

    // The BIO reads the payload in place, so the payload must outlive it.
    BIO* content = BIO_new_mem_buf(payload.data(), static_cast<int>(payload.size()));
    // Without the detached flag the payload is embedded in the container; the binary flag keeps
    // its bytes from being converted as text.
    PKCS7* container = PKCS7_sign(keys_->certificate, keys_->key, nullptr, content,
                                  PKCS7_BINARY | PKCS7_NOSMIMECAP);
    BIO_free(content);
    check(container != nullptr, "cannot sign the receipt");
    // A null pointer makes i2d_PKCS7 allocate the buffer, which is freed here once copied.
    unsigned char* der = nullptr;
    const int length = i2d_PKCS7(container, &der);
    PKCS7_free(container);
    check(length > 0, "cannot encode the receipt");
    Bytes bytes(der, der + length);
    OPENSSL_free(der);
    return bytes;
}

void ReceiptBuilder::write(const std::filesystem::path& file,
                           const std::optional<std::string>& originalApplicationVersion) const {
    std::filesystem::create_directories(file.parent_path());
    const Bytes bytes = receipt(originalApplicationVersion);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

} // namespace sys::store::testing
