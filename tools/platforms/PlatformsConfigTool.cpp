// Makes and checks the encrypted platform configuration that the app ships:
//
//   platforms-config encrypt <source.json> <output>   writes the Base64 ciphertext of the source
//   platforms-config check <file>                     decrypts and decodes a configuration file
//
// The key is the setting VELMORA_PLATFORMS_KEY, the same one the app reads; it is never printed.
// A source that the app's own loader would refuse is refused here, so nothing is written that
// the app cannot read back.
#include "platform/config/Cipher.hpp"
#include "platform/config/Platforms.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

int usage() {
    std::cerr << "usage: platforms-config encrypt <source.json> <output>\n"
                 "       platforms-config check <file>\n"
                 "The key is read from the setting "
              << tilvane::Platforms::keySettingName << ".\n";
    return 2;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return file ? std::optional(content.str()) : std::nullopt;
}

// Loads the file the way the app does, from a folder holding it under the resource name.
int check(const std::filesystem::path& file, const std::string& key) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("platforms-config-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(file, folder / tilvane::Platforms::configurationResourceName,
                               std::filesystem::copy_options::overwrite_existing);
    int status = 0;
    try {
        const auto config = tilvane::Platforms::loadConfiguration(folder, key);
        std::cout << "The configuration decrypts and decodes.\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        status = 1;
    }
    std::filesystem::remove_all(folder);
    return status;
}

int encrypt(const std::filesystem::path& source, const std::filesystem::path& output,
            const std::string& key) {
    const auto text = readFile(source);
    if (!text) {
        std::cerr << "Cannot read " << source << '\n';
        return 1;
    }
    try {
        tilvane::PlatformsConfig::decode(*text);
        const std::string base64 = tilvane::encryptData(sys::dataFromString(*text), key);
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << base64;
        if (!out) {
            std::cerr << "Cannot write " << output << '\n';
            return 1;
        }
    } catch (const std::exception& error) {
        std::cerr << "Refused: " << error.what() << '\n';
        return 1;
    }
    return check(output, key);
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
        return encrypt(argv[2], argv[3], *key);
    }
    if (command == "check" && argc == 3) {
        return check(argv[2], *key);
    }
    return usage();
}
