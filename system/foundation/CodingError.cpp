/*
 * Builds the message texts of the coding errors and fills in their fields. Both constructors pass
 * through message(), which uses describe() to name the place of the failure.
 */
#include "system/foundation/CodingError.hpp"

namespace sys {
namespace {

std::string kindName(DecodingError::Kind kind) {
    switch (kind) {
    case DecodingError::Kind::typeMismatch:
        return "type mismatch";
    case DecodingError::Kind::valueNotFound:
        return "value not found";
    case DecodingError::Kind::keyNotFound:
        return "key not found";
    case DecodingError::Kind::dataCorrupted:
        return "data corrupted";
    }
    return "decoding error";
}

// With a path the text reads like "type mismatch at items.Index 2: ..."; an empty path, meaning
// the top level, leaves out the " at " part.
std::string message(const std::string& what, const CodingPath& path,
                    const std::string& description) {
    std::string text = what;
    if (!path.empty()) {
        text += " at " + describe(path);
    }
    return text + ": " + description;
}

} // namespace

std::string describe(const CodingPath& path) {
    std::string text;
    for (const CodingKey& key : path) {
        if (!text.empty()) {
            text += '.';
        }
        text += key.stringValue;
    }
    return text;
}

// The base class is initialized first, so the message is built from the path and description
// before they are moved into the fields.
DecodingError::DecodingError(Kind kind, CodingPath codingPath, std::string debugDescription,
                             std::string typeName, std::optional<CodingKey> key)
    : std::runtime_error(message(kindName(kind), codingPath, debugDescription))
    , kind_(kind)
    , codingPath_(std::move(codingPath))
    , debugDescription_(std::move(debugDescription))
    , typeName_(std::move(typeName))
    , key_(std::move(key)) {}

EncodingError::EncodingError(CodingPath codingPath, std::string debugDescription)
    : std::runtime_error(message("invalid value", codingPath, debugDescription))
    , codingPath_(std::move(codingPath))
    , debugDescription_(std::move(debugDescription)) {}

} // namespace sys
