// Test support: store receipts made the way the store makes them: a DER set of attributes
// signed into a PKCS #7 container with a key and self-signed certificate made for the test.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys::store::testing {

class ReceiptBuilder {
public:
    ReceiptBuilder();
    ~ReceiptBuilder();
    ReceiptBuilder(const ReceiptBuilder&) = delete;
    ReceiptBuilder& operator=(const ReceiptBuilder&) = delete;

    // The certificate receipts of this builder verify against.
    const std::string& certificatePEM() const { return certificatePEM_; }

    // A signed receipt whose attributes are a bundle identifier (type 2) and, when given, the
    // original application version (type 19).
    std::vector<unsigned char>
    receipt(const std::optional<std::string>& originalApplicationVersion) const;
    // The same, written to `file` (its folder is made).
    void write(const std::filesystem::path& file,
               const std::optional<std::string>& originalApplicationVersion) const;

private:
    struct Keys;
    std::unique_ptr<Keys> keys_;
    std::string certificatePEM_;
};

} // namespace sys::store::testing
