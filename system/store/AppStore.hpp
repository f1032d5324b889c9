// Stands for the platform's app store as the app sees it: the store certificate its receipts
// are signed with, the receipt refresh request and the storefront of the payment queue.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace sys::store {

struct Storefront {
    std::string identifier;
    std::string countryCode;

    friend bool operator==(const Storefront&, const Storefront&) = default;
};

// Settings come from the environment at first use and can be replaced by a test:
// VELMORA_STORE_CERTIFICATE names the store's certificate (PEM) that receipts must be signed
// with; VELMORA_RECEIPT_REFRESH_DIR a folder whose file "receipt" a refresh installs as the
// app's receipt; VELMORA_STOREFRONT the storefront as "<country code>:<identifier>".
class AppStore {
public:
    using RefreshCompletion = std::function<void(std::optional<std::string> error)>;

    static AppStore& shared();

    // The store certificate as PEM text; empty when none is set or it cannot be read.
    std::string trustedCertificatePEM() const;
    // Installs a replacement receipt at `receiptLocation` from the refresh folder, then calls
    // `completion` once, on the global queue, with no error or with the reason it failed
    // (no refresh folder, no receipt in it, no receipt location, or a copy that failed).
    void refreshReceipt(const std::optional<std::filesystem::path>& receiptLocation,
                        RefreshCompletion completion);
    // None when the platform reports no storefront.
    std::optional<Storefront> storefront() const;

    void setTrustedCertificatePEM(std::string pem);
    void setRefreshFolder(std::optional<std::filesystem::path> folder);
    void setStorefront(std::optional<Storefront> storefront);
    int refreshCount() const;
    // Back to the environment's settings, nothing recorded.
    void reset();

private:
    AppStore();

    mutable std::mutex mutex_;
    std::string trustedCertificatePEM_;
    std::optional<std::filesystem::path> refreshFolder_;
    std::optional<Storefront> storefront_;
    int refreshCount_ = 0;
};

} // namespace sys::store
