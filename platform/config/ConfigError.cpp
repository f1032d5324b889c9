/*
 * Builds the two kinds of configuration failure through factory functions over one private
 * constructor, with the finished message handed to std::runtime_error for what().
 */
#include "platform/config/ConfigError.hpp"

#include "system/foundation/CodingError.hpp"

namespace tilvane {

ConfigError::ConfigError(Kind kind, std::string configName, std::string description,
                         std::shared_ptr<const sys::DecodingError> decodingError)
    : std::runtime_error(std::move(description))
    , kind_(kind)
    , configName_(std::move(configName))
    , decodingError_(std::move(decodingError)) {}

ConfigError ConfigError::parsing(std::string configName, const std::exception& error) {
    std::string detail = error.what();
    std::shared_ptr<const sys::DecodingError> decoding;
    if (const auto* failure = dynamic_cast<const sys::DecodingError*>(&error)) {
        // Copied because the caught exception may end with its handler while the ConfigError
        // travels on; for other exception types the pointer stays null.
        decoding = std::make_shared<sys::DecodingError>(*failure);
        detail = failure->debugDescription();
        if (!failure->codingPath().empty()) {
            detail += " (at " + sys::describe(failure->codingPath()) + ")";
        }
    }
    // Must be built before configName is moved from in the call below.
    std::string description = "Invalid " + configName + ": " + detail;
    return ConfigError(Kind::parsing, std::move(configName), std::move(description),
                       std::move(decoding));
}

ConfigError ConfigError::decryption() {
    return ConfigError(Kind::decryption, {}, "Could not decrypt data with given key", nullptr);
}

} // namespace tilvane
