/*
 * Holds the settings of a simulated app store behind one mutex and installs receipts on request.
 * reset fills the settings from the environment, once on construction and again whenever it is
 * called, and the setters replace them one at a time. A refresh copies the folder under the lock,
 * then does its file work and calls the completion on the global queue without holding it.
 */
#include "system/store/AppStore.hpp"

#include "system/foundation/RegularFile.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <cstdlib>
#include <system_error>

namespace sys::store {
namespace {

// An empty variable counts as unset. The value is copied because the pointer from getenv may stop
// being valid when the environment changes.
std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

// A certificate in PEM is a few kilobytes.
constexpr std::size_t maximumCertificateFileBytes = 1024 * 1024;

// The text of the file, or nothing (no trusted certificate) when it cannot be read.
std::string certificateText(const std::filesystem::path& path) {
    try {
        return readRegularFile(path, maximumCertificateFileBytes, Links::follow).value_or("");
    } catch (const FileError&) {
        return {};
    }
}

// Splits at the first colon, so "USA:12:3" gives country "USA" and identifier "12:3". A missing
// colon or an empty side gives no storefront. Storefront lists its identifier first, hence the
// swapped order below.
std::optional<Storefront> storefrontFromSetting(const std::optional<std::string>& setting) {
    if (!setting) {
        return std::nullopt;
    }
    const auto separator = setting->find(':');
    if (separator == std::string::npos || separator == 0 || separator + 1 == setting->size()) {
        return std::nullopt;
    }
    return Storefront{setting->substr(separator + 1), setting->substr(0, separator)};
}

// Returns the reason for a failure, or nullopt on success.
std::optional<std::string> installReceipt(const std::optional<std::filesystem::path>& folder,
                                          const std::optional<std::filesystem::path>& target) {
    if (!folder) {
        return "The store cannot be reached";
    }
    if (!target) {
        return "The app has no receipt location";
    }
    const std::filesystem::path source = *folder / "receipt";
    std::error_code error;
    if (!std::filesystem::is_regular_file(source, error)) {
        return "The store has no receipt for this app";
    }
    // The error is not checked here: if the folder could not be made, the copy below fails and
    // reports it.
    std::filesystem::create_directories(target->parent_path(), error);
    // The copy goes beside the target, so the rename stays within one folder and swaps the receipt
    // in as a single step. A failed copy leaves the old receipt untouched.
    const std::filesystem::path partial = target->string() + ".partial";
    std::filesystem::copy_file(source, partial, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (!error) {
        std::filesystem::rename(partial, *target, error);
    }
    if (error) {
        std::filesystem::remove(partial, error);
        return "The receipt could not be installed";
    }
    return std::nullopt;
}

} // namespace

AppStore& AppStore::shared() {
    static AppStore store;
    return store;
}

AppStore::AppStore() {
    reset();
}

void AppStore::reset() {
    const auto certificate = environmentValue("VELMORA_STORE_CERTIFICATE");
    const auto folder = environmentValue("VELMORA_RECEIPT_REFRESH_DIR");
    const std::lock_guard lock(mutex_);
    trustedCertificatePEM_ = certificate ? certificateText(*certificate) : std::string();
    refreshFolder_ = folder ? std::optional<std::filesystem::path>(*folder) : std::nullopt;
    storefront_ = storefrontFromSetting(environmentValue("VELMORA_STOREFRONT"));
    refreshCount_ = 0;
}

std::string AppStore::trustedCertificatePEM() const {
    const std::lock_guard lock(mutex_);
    return trustedCertificatePEM_;
}

void AppStore::refreshReceipt(const std::optional<std::filesystem::path>& receiptLocation,
                              RefreshCompletion completion) {
    std::optional<std::filesystem::path> folder;
    {
        const std::lock_guard lock(mutex_);
        // Counts requests, not successes: a refresh that later fails is included.
        ++refreshCount_;
        folder = refreshFolder_;
    }
    // The location is captured by value because the caller's reference may be gone when the task
    // runs. With the mutex released, the completion may call back into the store.
    sys::globalQueue().post([folder, receiptLocation, completion = std::move(completion)] {
        completion(installReceipt(folder, receiptLocation));
    });
}

std::optional<Storefront> AppStore::storefront() const {
    const std::lock_guard lock(mutex_);
    return storefront_;
}

void AppStore::setTrustedCertificatePEM(std::string pem) {
    const std::lock_guard lock(mutex_);
    trustedCertificatePEM_ = std::move(pem);
}

void AppStore::setRefreshFolder(std::optional<std::filesystem::path> folder) {
    const std::lock_guard lock(mutex_);
    refreshFolder_ = std::move(folder);
}

void AppStore::setStorefront(std::optional<Storefront> storefront) {
    const std::lock_guard lock(mutex_);
    storefront_ = std::move(storefront);
}

int AppStore::refreshCount() const {
    const std::lock_guard lock(mutex_);
    return refreshCount_;
}

} // namespace sys::store
