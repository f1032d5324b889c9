/*
 * Encrypts a readable platform configuration and checks that an encrypted one loads, telling its
 * result through the streams given and a status of 0 or 1. Encrypting ends by handing the file
 * just written to the check, so its success also means that the bytes on disk were read back with
 * the same key. The check works on a copy in a scratch folder, because the loader takes a folder
 * rather than a file.
 */
#include "tools/platforms/PlatformsConfigCommands.hpp"

#include "platform/config/Cipher.hpp"
#include "platform/config/Platforms.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace tools::platforms {
namespace {

namespace fs = std::filesystem;

// The content of a regular file, or nothing (missing, a folder, unreadable).
std::optional<std::string> readRegularFile(const fs::path& path) {
    // With an error code the test answers false for a missing path instead of throwing, so callers
    // can read outside their try blocks.
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    // Inserting an empty buffer sets the fail bit on content, so an empty file also gives nothing.
    return file && content ? std::optional(content.str()) : std::nullopt;
}

} // namespace

int checkConfiguration(const fs::path& file, const std::string& key, std::ostream& report,
                       std::ostream& errors) {
    const auto content = readRegularFile(file);
    if (!content) {
        errors << "Cannot read " << file << " (it must be a readable file)\n";
        return 1;
    }
    try {
        // loads the file the way the app does, from a folder holding it under the resource name
        const sys::testing::TemporaryFolder folder("platforms-config");
        std::ofstream copy(folder.path() / tilvane::Platforms::configurationResourceName,
                           std::ios::binary);
        copy << *content;
        // Closing flushes the buffered bytes, so a failed write shows in the test below and the
        // loader sees the complete file.
        copy.close();
        if (!copy) {
            errors << "Cannot copy " << file << " to check it\n";
            return 1;
        }
        // The result is dropped: what counts is whether loading throws.
        tilvane::Platforms::loadConfiguration(folder.path(), key);
        report << "The configuration decrypts and decodes.\n";
        return 0;
    } catch (const std::exception& error) {
        errors << error.what() << '\n';
        return 1;
    }
}

int encryptConfiguration(const fs::path& source, const fs::path& output, const std::string& key,
                         std::ostream& report, std::ostream& errors) {
    const auto text = readRegularFile(source);
    if (!text) {
        errors << "Cannot read " << source << " (it must be a readable file)\n";
        return 1;
    }
    try {
        // Decoding comes before the output is opened, because opening truncates it: a source
        // refused here leaves an earlier output as it was.
        tilvane::PlatformsConfig::decode(*text);
        const std::string base64 = tilvane::encryptData(sys::dataFromString(*text), key);
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << base64;
        out.close();
        if (!out) {
            errors << "Cannot write " << output << '\n';
            return 1;
        }
    } catch (const std::exception& error) {
        errors << "Refused: " << error.what() << '\n';
        return 1;
    }
    return checkConfiguration(output, key, report, errors);
}

} // namespace tools::platforms
