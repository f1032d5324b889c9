/*
 * Reads values from one position of a JSON document and makes the errors that tell where reading
 * failed. The read functions answer nothing on a value of the wrong kind, while the
 * keyed-container functions throw. Each nested decoder points to its parent, and that chain is
 * walked to spell out the path when an error is made. A parent must therefore outlive the decoders
 * below it.
 */
#include "system/foundation/Decoder.hpp"

namespace sys {
namespace {

// Doubles at or above this are outside the signed 64-bit range; those below -2^63 too.
constexpr double twoToThe63 = 9223372036854775808.0;

std::string kindDescription(const JSONNode& node) {
    switch (node.type()) {
    case JSONNode::value_t::null:
        return "null";
    case JSONNode::value_t::boolean:
        return "bool";
    case JSONNode::value_t::string:
        return "a string";
    case JSONNode::value_t::object:
        return "a dictionary";
    case JSONNode::value_t::array:
        return "an array";
    // In a document parsed from JSON text, what remains are the three number kinds: signed,
    // unsigned and floating.
    default:
        return "a number";
    }
}

} // namespace

CodingPath Decoder::codingPath() const {
    CodingPath path;
    // The root has no parent and adds no key. Keys are gathered from the inside out, so the name
    // in items[2].name gives name, 2, items, and the copy returned below reverses them.
    for (const Decoder* step = this; step->parent_; step = step->parent_) {
        path.push_back(step->index_ >= 0 ? CodingKey::index(step->index_)
                                         : CodingKey{std::string(step->key_), std::nullopt});
    }
    return CodingPath(path.rbegin(), path.rend());
}

std::optional<std::int64_t> Decoder::readInteger() const {
    switch (node_->type()) {
    case JSONNode::value_t::number_integer:
        return node_->get<std::int64_t>();
    case JSONNode::value_t::number_unsigned: {
        const auto value = node_->get<std::uint64_t>();
        // Values above 2^63 - 1 give nothing here; decodeNumber then tries the unsigned value
        // itself, so that a std::uint64_t can still hold it.
        if (std::in_range<std::int64_t>(value)) {
            return static_cast<std::int64_t>(value);
        }
        return std::nullopt;
    }
    case JSONNode::value_t::number_float:
        return wholeNumber(node_->get<double>());
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> Decoder::wholeNumber(double value) {
    // The range is tested before the cast, which is undefined for a value that does not fit. The
    // upper bound is strict because 2^63 is itself a double but one past the largest integer. NaN
    // fails the first comparison; 1e3 gives 1000 and 2.5 gives nothing.
    if (value >= -twoToThe63 && value < twoToThe63 && std::trunc(value) == value) {
        return static_cast<std::int64_t>(value);
    }
    return std::nullopt;
}

std::optional<double> Decoder::readDouble() const {
    // Integers pass too: 3 reads as 3.0, and those beyond 2^53 may be rounded.
    if (!node_->is_number()) {
        return std::nullopt;
    }
    return node_->get<double>();
}

std::optional<bool> Decoder::readBool() const {
    if (!node_->is_boolean()) {
        return std::nullopt;
    }
    return node_->get<bool>();
}

void Decoder::requireKeyedContainer() const {
    if (!node_->is_object()) {
        throw mismatchFor("Dictionary");
    }
}

bool Decoder::contains(std::string_view key) const {
    requireKeyedContainer();
    // A member holding null counts as present, unlike in decodeIfPresent.
    return node_->find(key) != node_->end();
}

// The reference points into the document and is good only while that lives unchanged.
const JSONNode& Decoder::requireMember(std::string_view key) const {
    requireKeyedContainer();
    const auto found = node_->find(key);
    if (found == node_->end()) {
        const CodingKey missing{std::string(key), std::nullopt};
        // The path is that of the container; the absent key travels beside it.
        throw DecodingError(DecodingError::Kind::keyNotFound, codingPath(),
                            "No value associated with key \"" + missing.stringValue + "\".", {},
                            missing);
    }
    return *found;
}

DecodingError Decoder::typeMismatch(const std::string& typeName, std::string description) const {
    return DecodingError(DecodingError::Kind::typeMismatch, codingPath(), std::move(description),
                         typeName);
}

DecodingError Decoder::dataCorrupted(std::string description) const {
    return DecodingError(DecodingError::Kind::dataCorrupted, codingPath(), std::move(description));
}

DecodingError Decoder::mismatchFor(const std::string& typeName) const {
    return typeMismatch(typeName, "Expected to decode " + typeName + " but found " +
                                      kindDescription(*node_) + " instead.");
}

DecodingError Decoder::valueNotFound(const std::string& typeName) const {
    return DecodingError(DecodingError::Kind::valueNotFound, codingPath(),
                         "Expected " + typeName + " value but found null instead.", typeName);
}

} // namespace sys
