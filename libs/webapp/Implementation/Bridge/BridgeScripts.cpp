/*
 * Builds script text by joining fixed calls with escaped string literals. Both script functions
 * send names and ids through javaScriptStringLiteral, while the JSON argument goes in as it
 * stands, so callers must pass complete JSON text.
 */
#include "libs/webapp/Implementation/Bridge/BridgeScripts.hpp"

#include <cstdio>

namespace wirelet {
namespace {

void appendUnicodeEscape(unsigned value, std::string& out) {
    // Room for the backslash, `u`, four hex digits and the ending zero: 7 of 8 bytes, for values
    // up to 0xffff.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", value);
    out += escape;
}

} // namespace

std::string javaScriptStringLiteral(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\' || byte == '\'' || byte == '"') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7f) {
            appendUnicodeEscape(byte, out);
        } else if (byte == 0xe2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
                   (text[i + 2] == '\xa8' || text[i + 2] == '\xa9')) {
            // U+2028 and U+2029 end a line inside a script.
            appendUnicodeEscape(text[i + 2] == '\xa8' ? 0x2028 : 0x2029, out);
            // This and the loop's own step pass the three bytes, e2 80 a8 or e2 80 a9.
            i += 2;
        } else if (byte == '<' || byte == '>') {
            appendUnicodeEscape(byte, out); // keeps "</script>" out of any page text
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += '\'';
    return out;
}

std::string nativeCallScript(std::string_view functionName, std::string_view inputJSON,
                             std::string_view callbackId) {
    return "executeWebFunction(" + javaScriptStringLiteral(functionName) + ", " +
           std::string(inputJSON) + ", " + javaScriptStringLiteral(callbackId) + ");";
}

std::string nativeResponseScript(std::string_view webCallbackId, std::string_view outputJSON) {
    return "handleNativeResponse(" + javaScriptStringLiteral(webCallbackId) + ", " +
           std::string(outputJSON) + ");";
}

} // namespace wirelet
