/*
 * Encodes and decodes percent escapes byte by byte. Encoding asks isInCharacterSet about each byte
 * and writes an escape for those outside the set. Decoding reverses the escapes without needing to
 * know the set, then accepts the result only if isValidUTF8 finds it well formed as a whole.
 */
#include "system/foundation/PercentEncoding.hpp"

#include "system/foundation/Hex.hpp"

#include <cstdint>

namespace sys {
namespace {

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool isOneOf(char c, std::string_view chars) {
    return chars.find(c) != std::string_view::npos;
}

// Reads each lead byte for the sequence length and the smallest code point that may use that
// length, then gathers the continuation bytes and checks the resulting code point. Empty input is
// valid.
bool isValidUTF8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            minimum = 0x10000;
        } else {
            return false;
        }
        // The text ends inside a character; checking here keeps the loop below within bounds.
        if (i + length > bytes.size()) {
            return false;
        }
        // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        std::uint32_t code = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, surrogates and values past Unicode's end. The bytes C0 AF, for
        // example, give 0x2F, which is below the two-byte minimum of 0x80.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

bool isInCharacterSet(char c, URLCharacterSet set) {
    // Unreserved characters belong to every set, so the cases below list only what each set adds
    // to them.
    if (isUnreserved(c)) {
        return true;
    }
    switch (set) {
    case URLCharacterSet::urlQueryAllowed:
    case URLCharacterSet::urlFragmentAllowed:
        return isOneOf(c, "!$&'()*+,;=:@/?");
    case URLCharacterSet::urlPathAllowed:
        return isOneOf(c, "!$&'()*+,=:@/");
    case URLCharacterSet::urlHostAllowed:
        return isOneOf(c, "!$&'()*+,;=:[]");
    case URLCharacterSet::urlQueryItemAllowed:
        return isOneOf(c, "!$'()*+,;:@/?");
    case URLCharacterSet::urlQueryItemStrictAllowed:
        return isOneOf(c, "!$'()*,;:@/?");
    case URLCharacterSet::urlPathComponentAllowed:
        return isOneOf(c, "!$&'()*+,=:@");
    case URLCharacterSet::urlUnreservedAllowed:
        return false;
    case URLCharacterSet::urlUnreservedPathAllowed:
        return c == '/';
    }
    return false;
}

std::string addingPercentEncoding(std::string_view text, URLCharacterSet set) {
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        if (isInCharacterSet(c, set)) {
            encoded.push_back(c);
            continue;
        }
        encoded.push_back('%');
        // The cast keeps bytes from 0x80 up from turning negative where char is signed; "é",
        // stored as C3 A9, becomes "%C3%A9".
        appendHexByte(encoded, static_cast<std::uint8_t>(c), HexLetters::upper);
    }
    return encoded;
}

std::optional<std::string> removingPercentEncoding(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // Two digits must follow the "%": "%4" fails with i = 0 and size 2, while "%41" with size
        // 3 passes.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        // Skips the two digits; the loop's own increment skips the "%".
        i += 2;
    }
    // Checked only once everything is decoded, because the bytes of one character may come from
    // several escapes.
    if (!isValidUTF8(decoded)) {
        return std::nullopt;
    }
    return decoded;
}

} // namespace sys
