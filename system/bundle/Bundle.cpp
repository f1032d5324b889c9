#include "system/bundle/Bundle.hpp"

#include <cstdlib>
#include <fstream>

namespace sys {
namespace {

std::optional<std::filesystem::path> path_setting(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

} // namespace

const Bundle& Bundle::main() {
    static const Bundle bundle =
        at(path_setting("VELMORA_BUNDLE_DIR").value_or(VELMORA_RESOURCES_DIR),
           path_setting("VELMORA_APP_STORE_RECEIPT"));
    return bundle;
}

Bundle Bundle::at(const std::filesystem::path& folder,
                  std::optional<std::filesystem::path> appStoreReceiptURL) {
    const std::filesystem::path file = folder / "Info.json";
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        return Bundle(std::nullopt, std::move(appStoreReceiptURL));
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(input);
    } catch (const nlohmann::json::exception& error) {
        throw BundleError("Info values " + file.string() + " are not valid JSON: " + error.what());
    }
    if (!document.is_object()) {
        throw BundleError("Info values " + file.string() + " are not a JSON object");
    }
    return Bundle(document.get<InfoDictionary>(), std::move(appStoreReceiptURL));
}

Bundle::Bundle(std::optional<InfoDictionary> infoDictionary,
               std::optional<std::filesystem::path> appStoreReceiptURL)
    : infoDictionary_(std::move(infoDictionary))
    , appStoreReceiptURL_(std::move(appStoreReceiptURL)) {}

std::optional<std::string> Bundle::bundleIdentifier() const {
    if (!infoDictionary_) {
        return std::nullopt;
    }
    const auto found = infoDictionary_->find("CFBundleIdentifier");
    if (found == infoDictionary_->end() || !found->second.is_string()) {
        return std::nullopt;
    }
    return found->second.get<std::string>();
}

} // namespace sys
