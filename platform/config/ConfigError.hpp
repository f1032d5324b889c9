// The failure of loading the platform configuration: a section that does not decode (named
// after the section's model), or a file that is not UTF-8 Base64 text.
#pragma once

#include "system/foundation/Decoder.hpp"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace tilvane {

class ConfigError : public std::runtime_error {
public:
    enum class Kind { parsing, decryption };

    // "Invalid <configName>: <detail>", the detail being the decoding failure's account.
    static ConfigError parsing(std::string configName, const std::exception& error);
    // "Could not decrypt data with given key".
    static ConfigError decryption();

    Kind kind() const { return kind_; }
    const std::string& configName() const { return configName_; }
    // The underlying decoding failure of `parsing`, when it was one.
    const sys::DecodingError* decodingError() const { return decodingError_.get(); }

private:
    ConfigError(Kind kind, std::string configName, std::string description,
                std::shared_ptr<const sys::DecodingError> decodingError);

    Kind kind_;
    std::string configName_;
    std::shared_ptr<const sys::DecodingError> decodingError_;
};

// Decodes a section with its model's decoding constructor; any failure inside becomes
// ConfigError::parsing named after the section.
template <class Section>
std::shared_ptr<Section> decodeSection(const sys::Decoder& value, const char* configName) {
    try {
        return std::make_shared<Section>(value);
    } catch (const ConfigError&) {
        throw;
    } catch (const std::exception& error) {
        throw ConfigError::parsing(configName, error);
    }
}

} // namespace tilvane
