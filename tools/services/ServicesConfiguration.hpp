// The app-side configuration the services program writes for the app and the tests: the base
// URL of each service, the CA certificate to trust for them, and the development keys the
// services accept. A JSON file:
//   {"caFile": "<path>", "baseURLs": {"answers": "https://...", ...},
//    "keys": {"answerAppId": "...", ...}}
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace tools {

struct ServicesConfiguration {
    std::filesystem::path caFile;
    std::map<std::string, std::string> baseURLs;
    std::map<std::string, std::string> keys;

    nlohmann::json toJSON() const;
    /// Throws `std::runtime_error` for a file that is not one the program wrote.
    static ServicesConfiguration fromJSON(const nlohmann::json& json);

    void write(const std::filesystem::path& file) const;
    static ServicesConfiguration read(const std::filesystem::path& file);

    /// The base URL or key of that name; throws `std::out_of_range` when there is none.
    const std::string& baseURL(const std::string& name) const { return baseURLs.at(name); }
    const std::string& key(const std::string& name) const { return keys.at(name); }
};

} // namespace tools
