/*
 * Escapes one byte at a time into a shared output string, between an opening and a closing quote.
 * UTF-8 sequences of several bytes pass through unchanged, as none of their bytes falls in the
 * escaped ranges.
 */
#include "libs/foundation/DebugText.hpp"

#include "system/foundation/Hex.hpp"

namespace tamblin {
namespace {

void appendEscaped(std::string& out, char c) {
    switch (c) {
    case '\0':
        out += "\\0";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '"':
        out += "\\\"";
        return;
    case '\'':
        out += "\\'";
        return;
    case '\\':
        out += "\\\\";
        return;
    default:
        break;
    }
    // A plain char may be signed; without the cast, bytes from 0x80 up would compare as negative
    // and be written as control characters.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code != 0x7F) {
        out += c;
        return;
    }
    out += "\\u{";
    if (code >= 0x10) {
        out += sys::hexDigit(code >> 4, sys::HexLetters::upper);
    }
    out += sys::hexDigit(code, sys::HexLetters::upper);
    out += '}';
}

} // namespace

std::string debugQuoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        appendEscaped(out, c);
    }
    return out + '"';
}

} // namespace tamblin
