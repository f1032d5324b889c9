// Stands for the platform's app bundle: its info values, its localised text tables and the
// location of its store receipt.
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
    // Localised texts by key, per table name ("Localizable").
    using StringTables = std::map<std::string, std::map<std::string, std::string>>;

    // The app's own bundle, made on first use: the folder named by VELMORA_BUNDLE_DIR, else the
    // resources/ folder the build was configured with. The receipt location is the setting
    // VELMORA_APP_STORE_RECEIPT; unset, the bundle has no receipt location.
    static const Bundle& main();

    // Reads the info values from "Info.json" in `folder`, a JSON object, and the text tables of
    // `language` from "<language>.lproj/<table>.json" (JSON objects of texts), falling back to
    // "en.lproj" when the language has no folder. A folder without those files gives a bundle
    // without them; a file of the wrong shape throws BundleError.
    static Bundle at(const std::filesystem::path& folder,
                     std::optional<std::filesystem::path> appStoreReceiptURL,
                     const std::string& language = "en");

    Bundle(std::optional<InfoDictionary> infoDictionary,
           std::optional<std::filesystem::path> appStoreReceiptURL, StringTables stringTables = {},
           std::filesystem::path bundlePath = {});

    const std::optional<InfoDictionary>& infoDictionary() const { return infoDictionary_; }
    // The folder the bundle was read from.
    const std::filesystem::path& bundlePath() const { return bundlePath_; }
    // The file "<name>.<extension>" in the bundle's folder, when it exists.
    std::optional<std::filesystem::path> urlForResource(const std::string& name,
                                                        const std::string& extension) const;
    const std::optional<std::filesystem::path>& appStoreReceiptURL() const {
        return appStoreReceiptURL_;
    }
    // The info value of `key` when it is text.
    std::optional<std::string> infoString(const std::string& key) const;
    // The info value "CFBundleIdentifier" when it is text.
    std::optional<std::string> bundleIdentifier() const { return infoString("CFBundleIdentifier"); }
    // The text of `key` in `table`; the key itself when the table has no such text.
    std::string localizedString(const std::string& key,
                                const std::string& table = "Localizable") const;

private:
    std::optional<InfoDictionary> infoDictionary_;
    std::optional<std::filesystem::path> appStoreReceiptURL_;
    StringTables stringTables_;
    std::filesystem::path bundlePath_;
};

} // namespace sys
