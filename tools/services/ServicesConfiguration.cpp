/*
 * Converts the services' addresses and keys between memory and a JSON file. write saves what
 * toJSON builds; read parses the file and hands it to fromJSON, which throws on a missing or
 * wrongly typed entry before an object is made. Both directions spell the same three field names,
 * so they have to change together.
 */
#include "tools/services/ServicesConfiguration.hpp"

#include <fstream>
#include <stdexcept>

namespace tools {
namespace {

std::map<std::string, std::string> textMap(const nlohmann::json& json, const char* name) {
    // contains has to come first, because indexing a const JSON object with an absent key is
    // undefined.
    if (!json.contains(name) || !json[name].is_object()) {
        throw std::runtime_error(std::string("The services configuration has no ") + name);
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : json[name].items()) {
        if (!value.is_string()) {
            throw std::runtime_error("The services configuration's " + key + " is not text");
        }
        values[key] = value.get<std::string>();
    }
    return values;
}

} // namespace

nlohmann::json ServicesConfiguration::toJSON() const {
    return {{"caFile", caFile.string()}, {"baseURLs", baseURLs}, {"keys", keys}};
}

ServicesConfiguration ServicesConfiguration::fromJSON(const nlohmann::json& json) {
    if (!json.is_object() || !json.contains("caFile") || !json["caFile"].is_string()) {
        throw std::runtime_error("The services configuration has no CA file");
    }
    return {json["caFile"].get<std::string>(), textMap(json, "baseURLs"), textMap(json, "keys")};
}

void ServicesConfiguration::write(const std::filesystem::path& file) const {
    // written beside and renamed, so that a reader never sees half a file
    const auto partial = std::filesystem::path(file).concat(".partial");
    {
        // The inner block ends the stream's life, which flushes and closes the file before the
        // rename.
        std::ofstream out(partial, std::ios::trunc);
        out << toJSON().dump(2) << "\n";
        if (!out) {
            throw std::runtime_error("Cannot write " + partial.string());
        }
    }
    std::filesystem::rename(partial, file);
}

ServicesConfiguration ServicesConfiguration::read(const std::filesystem::path& file) {
    std::ifstream in(file);
    // A file that does not open gives the parser no input, which also ends as a discarded value,
    // so a missing and a malformed file raise the same error.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) {
        throw std::runtime_error("Cannot read the services configuration " + file.string());
    }
    return fromJSON(json);
}

} // namespace tools
