// The app's own keys of the backend settings object; the backend client decodes, caches and
// compares it alongside its special settings.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <string>

namespace velmora {

struct AppSettings {
    struct CodingKeys {
        static constexpr const char* isTorvLegalEnabled = "is_torv_legal_enabled";
        static constexpr const char* isWireletEnabled = "is_wirelet_enabled";
        static constexpr const char* wireletVersioningFileURL = "wirelet_versioning_file_url";
    };

    bool isTorvLegalEnabled = false;
    bool isWireletEnabled = false;
    std::string wireletVersioningFileURL;

    AppSettings() = default;
    AppSettings(bool isTorvLegalEnabled, bool isWireletEnabled,
                std::string wireletVersioningFileURL)
        : isTorvLegalEnabled(isTorvLegalEnabled)
        , isWireletEnabled(isWireletEnabled)
        , wireletVersioningFileURL(std::move(wireletVersioningFileURL)) {}

    // Every key is required; other keys of the settings object are ignored.
    explicit AppSettings(const sys::Decoder& decoder)
        : isTorvLegalEnabled(decoder.decode<bool>(CodingKeys::isTorvLegalEnabled))
        , isWireletEnabled(decoder.decode<bool>(CodingKeys::isWireletEnabled))
        , wireletVersioningFileURL(
              decoder.decode<std::string>(CodingKeys::wireletVersioningFileURL)) {}

    void encode(sys::Encoder& encoder) const {
        encoder.encode(CodingKeys::isTorvLegalEnabled, isTorvLegalEnabled);
        encoder.encode(CodingKeys::isWireletEnabled, isWireletEnabled);
        encoder.encode(CodingKeys::wireletVersioningFileURL, wireletVersioningFileURL);
    }

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

} // namespace velmora
