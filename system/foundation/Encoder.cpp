/*
 * Holds the encoder's parts that need no template: the path from the root to the current position,
 * gathered inside out and then reversed, and the writing of floating-point numbers.
 */
#include "system/foundation/Encoder.hpp"

#include "system/foundation/NumberDescription.hpp"

namespace sys {

CodingPath Encoder::codingPath() const {
    CodingPath path;
    for (const Encoder* step = this; step->parent_; step = step->parent_) {
        path.push_back(step->index_ >= 0 ? CodingKey::index(step->index_)
                                         : CodingKey{std::string(step->key_), std::nullopt});
    }
    return CodingPath(path.rbegin(), path.rend());
}

void Encoder::encodeDouble(double value) {
    // JSON has no NaN or infinity, and the library would write them out as null without an error.
    if (!std::isfinite(value)) {
        throw EncodingError(codingPath(),
                            "Unable to encode Double." + description(value) + " directly in JSON.");
    }
    *node_ = value;
}

} // namespace sys
