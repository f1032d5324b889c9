// Test support: a certificate authority made for one test, and a server certificate it signs for
// 127.0.0.1 and localhost, written as PEM files into a folder of the test's own.
#pragma once

#include <filesystem>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <string>

namespace sys::net::testing {

// Builds an authority and a server certificate signed by it entirely in the constructor;
// afterwards the object only hands out file paths. Each public key goes into its certificate
// through newCertificate(), the extensions follow, and sign() comes last because the signature
// covers everything set before it. The authority's private key is not written anywhere, so no
// further certificate can be signed once the constructor returns. A failure that check() sees is
// thrown as std::runtime_error. The folder must already exist, and the class does not delete the
// files.
class TestCertificateAuthority {
public:
    /// Writes "ca.pem", "server.pem" and "server-key.pem" into `folder`.
    explicit TestCertificateAuthority(const std::filesystem::path& folder)
        : certificateFile_(folder / "ca.pem")
        , serverCertificateFile_(folder / "server.pem")
        , serverKeyFile_(folder / "server-key.pem") {
        const Key caKey = newKey();
        // With no issuer given, the certificate names itself as issuer, which together with
        // signing by its own key makes it a self-signed root.
        const Certificate ca = newCertificate(caKey.get(), nullptr, "Velmora Test CA");
        addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
        addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
        sign(ca.get(), caKey.get());

        const Key serverKey = newKey();
        const Certificate server = newCertificate(serverKey.get(), ca.get(), "127.0.0.1");
        addExtension(server.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
        sign(server.get(), caKey.get());

        writeCertificate(ca.get(), certificateFile_);
        writeCertificate(server.get(), serverCertificateFile_);
        writeKey(serverKey.get(), serverKeyFile_);
    }

    /// The authority's own certificate: what a client must trust.
    const std::filesystem::path& certificateFile() const { return certificateFile_; }
    const std::filesystem::path& serverCertificateFile() const { return serverCertificateFile_; }
    const std::filesystem::path& serverKeyFile() const { return serverKeyFile_; }

private:
    using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
    using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

    static void check(bool ok, const char* what) {
        if (!ok) {
            throw std::runtime_error(std::string("TestCertificateAuthority: ") + what);
        }
    }

    static Key newKey() {
        Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        check(key != nullptr, "cannot make a key");
        return key;
    }

    // Returns the certificate still unsigned. A null `issuer` means self-issued; otherwise
    // `issuer` must already have its subject name.
    static Certificate newCertificate(EVP_PKEY* key, X509* issuer, const char* commonName) {
        Certificate certificate(X509_new(), X509_free);
        check(certificate != nullptr, "cannot make a certificate");
        X509* cert = certificate.get();
        // The version field counts from zero: 2 means X.509 v3, the version that allows
        // extensions.
        X509_set_version(cert, 2);
        static long serial = 1;
        // The counter is shared by all authorities in the process and is raised before use: the
        // first certificate gets 2, the next 3. Certificates of two authorities with the same name
        // therefore still differ in serial number.
        ASN1_INTEGER_set(X509_get_serialNumber(cert), ++serial);
        // Starting an hour in the past keeps the certificate valid for a peer whose clock is
        // slightly behind.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        // The issuer name must equal the authority's subject for a client to build the chain. For
        // a self-issued certificate, the common name has to be added first, as above.
        X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
        return certificate;
    }

    static void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
        X509V3_CTX context;
        X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        check(extension != nullptr, "cannot make an extension");
        // X509_add_ext stores a copy, so the extension made here must still be freed; -1 appends
        // it at the end.
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }

    static void sign(X509* certificate, EVP_PKEY* key) {
        // X509_sign returns the signature's size, and 0 on failure.
        check(X509_sign(certificate, key, EVP_sha256()) > 0, "cannot sign");
    }

    static void writeCertificate(X509* certificate, const std::filesystem::path& file) {
        FILE* out = std::fopen(file.c_str(), "w");
        check(out != nullptr, "cannot write a certificate");
        // The result is held back until the file is closed, since check() may throw.
        const bool written = PEM_write_X509(out, certificate) == 1;
        std::fclose(out);
        check(written, "cannot write a certificate");
    }

    static void writeKey(EVP_PKEY* key, const std::filesystem::path& file) {
        FILE* out = std::fopen(file.c_str(), "w");
        check(out != nullptr, "cannot write a key");
        // No cipher is given, so the key is stored unencrypted and a server can load it without a
        // passphrase.
        const bool written =
            PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        std::fclose(out);
        check(written, "cannot write a key");
    }

    std::filesystem::path certificateFile_;
    std::filesystem::path serverCertificateFile_;
    std::filesystem::path serverKeyFile_;
};

} // namespace sys::net::testing
