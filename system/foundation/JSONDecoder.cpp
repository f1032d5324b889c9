#include "system/foundation/JSONDecoder.hpp"

#include <string>

namespace sys {
namespace {

// `byte` counts from 1; 0 when the parser did not say where.
[[noreturn]] void refuseText(const std::string& kind, std::size_t byte) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                        "The given data was not valid JSON: " + kind +
                            (byte > 0 ? " at byte " + std::to_string(byte) : std::string()) + ".");
}

// The kind of a parse failure in a few words; the parser's own message quotes the text it
// last read, which may be secret, so it is never passed on.
std::string kindOf(const JSONNode::exception& error) {
    const std::string_view message = error.what();
    if (message.find("UTF-8") != std::string_view::npos) {
        return "ill-formed UTF-8";
    }
    if (message.find("control character") != std::string_view::npos) {
        return "an unescaped control character";
    }
    if (message.find("surrogate") != std::string_view::npos) {
        return "an invalid escaped surrogate";
    }
    if (message.find("number overflow") != std::string_view::npos) {
        return "a number out of range";
    }
    return "a syntax error";
}

} // namespace

// Refuses, in one pass before any tree is built, a raw NUL byte (the parser would take it for
// the end of the text and ignore what follows) and containers nested deeper than the limit.
void JSONDecoder::checkShape(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') {
            refuseText("a NUL byte", i + 1);
        }
        if (inString) {
            if (c == '\\') {
                ++i;
                if (i < text.size() && text[i] == '\0') {
                    refuseText("a NUL byte", i + 1);
                }
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > Decoder::maximumDepth) {
                refuseText("containers nested deeper than " + std::to_string(Decoder::maximumDepth),
                           i + 1);
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

JSONNode JSONDecoder::parse(std::string_view text) {
    checkShape(text);
    try {
        return JSONNode::parse(text.begin(), text.end());
    } catch (const JSONNode::exception& error) {
        refuse(error);
    }
}

void JSONDecoder::refuse(const JSONNode::exception& error) {
    const auto* parseError = dynamic_cast<const JSONNode::parse_error*>(&error);
    refuseText(kindOf(error), parseError ? parseError->byte : 0);
}

} // namespace sys
