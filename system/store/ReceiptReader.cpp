/*
 * Gets the original application version out of a signed receipt. The file is read under a size
 * limit, its PKCS #7 signature is checked against the given certificate, and only the content that
 * passed is parsed as a DER set of attributes. Failures leave as ReceiptError, whose reason
 * separates a missing receipt from an unreadable one, an unverified one and one without the
 * version.
 */
#include "system/store/ReceiptReader.hpp"

#include "system/foundation/RegularFile.hpp"
#include "system/store/DerReader.hpp"

#include <memory>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <system_error>
#include <vector>

namespace sys::store {
namespace {

// The free function is a template argument, so the deleter has no state and the pointers stay as
// small as raw ones.
template <class T, void (*Free)(T*)>
struct OpenSSLDeleter {
    void operator()(T* value) const { Free(value); }
};
using BioPointer = std::unique_ptr<BIO, OpenSSLDeleter<BIO, BIO_free_all>>;
using PKCS7Pointer = std::unique_ptr<PKCS7, OpenSSLDeleter<PKCS7, PKCS7_free>>;
using X509Pointer = std::unique_ptr<X509, OpenSSLDeleter<X509, X509_free>>;
using StorePointer = std::unique_ptr<X509_STORE, OpenSSLDeleter<X509_STORE, X509_STORE_free>>;

std::vector<unsigned char> readReceiptFile(const std::filesystem::path& receipt) {
    std::error_code error;
    // The error code overload does not throw; an absent file and a folder both give false and
    // count as missing.
    if (!std::filesystem::is_regular_file(receipt, error)) {
        throw ReceiptError(ReceiptError::Reason::missing, "No receipt at " + receipt.string());
    }
    std::optional<std::string> text;
    try {
        text = readRegularFile(receipt, ReceiptReader::maximumReceiptBytes, Links::follow);
    } catch (const FileTooLargeError&) {
        throw ReceiptError(ReceiptError::Reason::unreadable, "The receipt is too large");
    } catch (const FileError&) {
        throw ReceiptError(ReceiptError::Reason::unreadable, "The receipt cannot be read");
    }
    // Gives the same reason as the check above, for a file that was there then but yields no text
    // now.
    if (!text) {
        throw ReceiptError(ReceiptError::Reason::missing, "No receipt at " + receipt.string());
    }
    return std::vector<unsigned char>(text->begin(), text->end());
}

StorePointer trustStore(const std::string& certificatePEM) {
    StorePointer store(X509_STORE_new());
    // Without a certificate the store stays empty, so no signer can be traced to a trusted one and
    // verification fails.
    if (!store || certificatePEM.empty()) {
        return store;
    }
    // The BIO reads the string in place without copying, so the string must outlive it.
    BioPointer bio(BIO_new_mem_buf(certificatePEM.data(), static_cast<int>(certificatePEM.size())));
    X509Pointer certificate(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)
                                : nullptr);
    if (certificate) {
        X509_STORE_add_cert(store.get(), certificate.get());
    }
    // By default PKCS7_verify expects a certificate meant for S/MIME signing; this accepts one
    // issued for another purpose.
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
    return store;
}

// The signed content, once the signature has verified against the trusted certificate.
std::vector<unsigned char> verifiedContent(const std::vector<unsigned char>& container,
                                           const std::string& certificatePEM) {
    // d2i_PKCS7 moves the pointer it is given past what it parsed, so it gets a separate one.
    const unsigned char* cursor = container.data();
    PKCS7Pointer pkcs7(d2i_PKCS7(nullptr, &cursor, static_cast<long>(container.size())));
    if (!pkcs7 || !PKCS7_type_is_signed(pkcs7.get())) {
        throw ReceiptError(ReceiptError::Reason::unreadable,
                           "The receipt is not a signed PKCS #7 container");
    }
    const StorePointer store = trustStore(certificatePEM);
    BioPointer content(BIO_new(BIO_s_mem()));
    // The null data argument means the signed content is inside the container. The verified bytes
    // are written to the content BIO.
    if (!store || !content ||
        PKCS7_verify(pkcs7.get(), nullptr, store.get(), nullptr, content.get(), PKCS7_BINARY) !=
            1) {
        throw ReceiptError(ReceiptError::Reason::unverified,
                           "The receipt's signature does not verify");
    }
    char* data = nullptr;
    // data points into memory the BIO owns, so the bytes are copied before it is freed.
    const long length = BIO_get_mem_data(content.get(), &data);
    return std::vector<unsigned char>(data, data + length);
}

// The attribute's value is itself a DER element wrapped in the octet string, so it needs a reader
// of its own.
std::string utf8Text(std::span<const std::uint8_t> value) {
    DerReader reader(value);
    const DerElement text = reader.next();
    if (text.tag != DerReader::utf8StringTag && text.tag != DerReader::ia5StringTag) {
        throw DerError("The original application version is not text");
    }
    return std::string(text.content.begin(), text.content.end());
}

} // namespace

std::string ReceiptReader::originalApplicationVersion(const std::filesystem::path& receipt,
                                                      const std::string& trustedCertificatePEM) {
    return originalApplicationVersion(
        verifiedContent(readReceiptFile(receipt), trustedCertificatePEM));
}

std::string ReceiptReader::originalApplicationVersion(std::span<const std::uint8_t> content) {
    try {
        DerReader outer(content);
        DerReader attributes(outer.next(DerReader::setTag).content);
        // An attribute is a sequence of type, version and value. They must be taken in that order,
        // since each call to next consumes one element. The first attribute of the wanted type
        // ends the search, and later ones are not read.
        while (!attributes.atEnd()) {
            DerReader attribute(attributes.next(DerReader::sequenceTag).content);
            const std::int64_t type =
                DerReader::integerValue(attribute.next(DerReader::integerTag));
            attribute.next(DerReader::integerTag); // the attribute's version
            const DerElement value = attribute.next(DerReader::octetStringTag);
            if (type == originalApplicationVersionType) {
                return utf8Text(value.content);
            }
        }
    } catch (const DerError& error) {
        throw ReceiptError(ReceiptError::Reason::unreadable,
                           std::string("The receipt's attributes do not read: ") + error.what());
    }
    // Reached when the set was read to its end without a match, which includes an empty set.
    throw ReceiptError(ReceiptError::Reason::noOriginalVersion,
                       "The receipt has no original application version");
}

} // namespace sys::store
