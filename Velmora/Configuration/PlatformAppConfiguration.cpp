#include "Velmora/Configuration/PlatformAppConfiguration.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"

#include <fstream>
#include <iostream>
#include <sstream>

namespace velmora {

sys::JSONNode readAppConfiguration(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        std::cerr << "App configuration: cannot read " << file.filename() << '\n';
        return sys::JSONNode::object();
    }
    std::ostringstream text;
    text << stream.rdbuf();
    try {
        auto document = sys::JSONDecoder::parse(text.str());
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
    static const sys::JSONNode configuration =
        readAppConfiguration(sys::Bundle::main().bundlePath() / "PlatformAppConfig.json");
    return configuration;
}

} // namespace velmora
