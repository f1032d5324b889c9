/*
 * Loads a JSON settings file into an object node and holds the app's own one for the life of the
 * process. A failed read, invalid JSON and a root that is not an object all end in an empty
 * object, so callers can look up keys without handling an error first.
 */
#include "Velmora/Configuration/PlatformAppConfiguration.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/RegularFile.hpp"

#include <iostream>
#include <optional>

namespace velmora {
namespace {

// The platform's app configuration is far smaller than this.
constexpr std::size_t maximumConfigurationBytes = 16 * 1024 * 1024;

} // namespace

sys::JSONNode readAppConfiguration(const std::filesystem::path& file) {
    std::optional<std::string> text;
    try {
        text = sys::readRegularFile(file, maximumConfigurationBytes, sys::Links::follow);
    } catch (const sys::FileError&) {
    }
    // Empty both after a caught FileError and when the reader gave nothing, so the two cases share
    // one message.
    if (!text) {
        std::cerr << "App configuration: cannot read " << file.filename() << '\n';
        return sys::JSONNode::object();
    }
    try {
        auto document = sys::JSONDecoder::parse(*text);
        if (document.is_object()) {
            return document;
        }
        std::cerr << "App configuration: " << file.filename() << " is not a JSON object\n";
    } catch (const sys::DecodingError&) {
        std::cerr << "App configuration: " << file.filename() << " is not valid JSON\n";
    }
    return sys::JSONNode::object();
}

const sys::JSONNode& platformAppConfiguration() {
    // Initialised once even under concurrent first calls; a later change to the file is not seen
    // until the next launch.
    static const sys::JSONNode configuration =
        readAppConfiguration(sys::Bundle::main().bundlePath() / "PlatformAppConfig.json");
    return configuration;
}

} // namespace velmora
