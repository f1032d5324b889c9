#include "libs/backend/Interface/URLText.hpp"

#include <cctype>
#include <string>

namespace kestrin {
namespace {

bool isURLCharacter(unsigned char c) {
    if (std::isalnum(c)) {
        return true;
    }
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=";
    return allowed.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string checked(const sys::Decoder& decoder, std::string_view key, std::string text) {
    if (!formsURL(text)) {
        throw decoder.dataCorrupted("Invalid URL string under \"" + std::string(key) + "\".");
    }
    return text;
}

} // namespace

bool formsURL(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                return false;
            }
            i += 2;
        } else if (!isURLCharacter(c)) {
            return false;
        }
    }
    return true;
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

} // namespace kestrin
