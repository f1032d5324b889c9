// Stands for the platform's app bundle: its info values and the location of its store receipt.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace sys {

class BundleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Bundle {
public:
    using InfoDictionary = std::map<std::string, nlohmann::json>;

    // The app's own bundle, made on first use: the folder named by VELMORA_BUNDLE_DIR, else the
    // resources/ folder the build was configured with. The receipt location is the setting
    // VELMORA_APP_STORE_RECEIPT; unset, the bundle has no receipt location.
    static const Bundle& main();

    // Reads the info values from "Info.json" in `folder`, a JSON object. A folder without that
    // file gives a bundle without info values; a file that is not a JSON object throws
    // BundleError.
    static Bundle at(const std::filesystem::path& folder,
                     std::optional<std::filesystem::path> appStoreReceiptURL);

    Bundle(std::optional<InfoDictionary> infoDictionary,
           std::optional<std::filesystem::path> appStoreReceiptURL);

    const std::optional<InfoDictionary>& infoDictionary() const { return infoDictionary_; }
    const std::optional<std::filesystem::path>& appStoreReceiptURL() const {
        return appStoreReceiptURL_;
    }
    // The info value "CFBundleIdentifier" when it is text.
    std::optional<std::string> bundleIdentifier() const;

private:
    std::optional<InfoDictionary> infoDictionary_;
    std::optional<std::filesystem::path> appStoreReceiptURL_;
};

} // namespace sys
