#include "libs/backend/Interface/URLText.hpp"

#include "system/foundation/URL.hpp"

namespace kestrin {
namespace {

std::string checked(const sys::Decoder& decoder, std::string_view key, std::string text) {
    if (!formsURL(text)) {
        throw decoder.dataCorrupted("Invalid URL string under \"" + std::string(key) + "\".");
    }
    return text;
}

} // namespace

bool formsURL(std::string_view text) {
    return !text.empty() && sys::URL::fromString(text).has_value();
}

std::string decodeURL(const sys::Decoder& decoder, std::string_view key) {
    return checked(decoder, key, decoder.decode<std::string>(key));
}

std::optional<std::string> decodeURLIfPresent(const sys::Decoder& decoder, std::string_view key) {
    auto text = decoder.decodeIfPresent<std::string>(key);
    if (!text) {
        return std::nullopt;
    }
    return checked(decoder, key, std::move(*text));
}

bool formsHeaderValue(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> decodeHeaderValueIfPresent(const sys::Decoder& decoder,
                                                      std::string_view key) {
    auto text = decoder.decodeIfPresent<std::string>(key);
    if (text && !formsHeaderValue(*text)) {
        throw decoder.dataCorrupted("The text under \"" + std::string(key) +
                                    "\" holds a control character; it cannot be a header value.");
    }
    return text;
}

} // namespace kestrin
