// Why the web-app download fell back: the error codes 0 to 4 of the download's own failures.
#pragma once

#include <stdexcept>
#include <string>

namespace wirelet {

class DownloadManagerError : public std::runtime_error {
public:
    enum class Code {
        invalidWebAppUrlID,
        documentDirectoryAccessDenied,
        invalidPublicKey,
        signatureDataCorrupted,
        invalidSignature,
    };

    explicit DownloadManagerError(Code code)
        : std::runtime_error(name(code))
        , code_(code) {}

    Code code() const { return code_; }

    static const char* name(Code code) {
        constexpr const char* names[] = {"invalidWebAppUrlID", "documentDirectoryAccessDenied",
                                         "invalidPublicKey", "signatureDataCorrupted",
                                         "invalidSignature"};
        return names[static_cast<int>(code)];
    }

private:
    Code code_;
};

} // namespace wirelet
