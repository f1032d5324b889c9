// Stands for the store receipt parser: the receipt is a PKCS #7 signed container whose content
// is a DER set of attributes (type, version, value); attribute 19 holds the original
// application version as a DER UTF-8 string. A receipt counts only when its signature verifies
// against the store's certificate.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

namespace sys::store {

class ReceiptError : public std::runtime_error {
public:
    enum class Reason { missing, unreadable, unverified, noOriginalVersion };

    ReceiptError(Reason reason, const std::string& detail)
        : std::runtime_error(detail)
        , reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

struct ReceiptReader {
    // The attribute type of the original application version.
    static constexpr int originalApplicationVersionType = 19;
    // Receipts are a few kilobytes; anything far larger is not one.
    static constexpr std::uintmax_t maximumReceiptBytes = 4 * 1024 * 1024;

    // The original application version of the receipt file; throws ReceiptError when the file
    // is missing, not a signed container, not signed by `trustedCertificatePEM` (an empty text
    // trusts nothing), or lacks the attribute.
    static std::string originalApplicationVersion(const std::filesystem::path& receipt,
                                                  const std::string& trustedCertificatePEM);
    // The same from the container's signed content, the DER set of attributes.
    static std::string originalApplicationVersion(std::span<const std::uint8_t> attributes);
};

} // namespace sys::store
