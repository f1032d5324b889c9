// The platform configuration file from the app bundle → the configuration, both as the
// encrypted file (Base64 of the AES ciphertext) and as the plain JSON document.
#include "fuzz/FuzzInput.hpp"
#include "platform/config/Platforms.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the form; the rest is the file.
    const bool encrypted = bytes[0] & 1;
    const auto file =
        fuzzing::scratchFile(tilvane::Platforms::configurationResourceName, bytes + 1, size - 1);
    try {
        (void)tilvane::Platforms::loadConfiguration(
            file.parent_path(),
            encrypted ? std::optional<std::string>("0123456789abcdef") : std::nullopt);
    } catch (const tilvane::PlatformsLoadError&) {
    }
    return 0;
}
