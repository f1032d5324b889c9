// Makes and checks the encrypted platform configuration that the app ships:
//
//   platforms-config encrypt <source.json> <output>   writes the Base64 ciphertext of the source
//   platforms-config check <file>                     decrypts and decodes a configuration file
//
// The key is the setting VELMORA_PLATFORMS_KEY, the same one the app reads; it is never printed.
#include "platform/config/Platforms.hpp"
#include "tools/platforms/PlatformsConfigCommands.hpp"

#include <iostream>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: platforms-config encrypt <source.json> <output>\n"
                 "       platforms-config check <file>\n"
                 "The key is read from the setting "
              << tilvane::Platforms::keySettingName << ".\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const auto key = tilvane::Platforms::configurationKeySetting();
    if (!key) {
        std::cerr << "The setting " << tilvane::Platforms::keySettingName << " is not set.\n";
        return usage();
    }
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "encrypt" && argc == 4) {
        return tools::platforms::encryptConfiguration(argv[2], argv[3], *key, std::cout, std::cerr);
    }
    if (command == "check" && argc == 3) {
        return tools::platforms::checkConfiguration(argv[2], *key, std::cout, std::cerr);
    }
    return usage();
}
