// A value of one of two types that remembers which; codes as a one-member JSON object whose
// member, "left" or "right", holds the payload.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <concepts>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

namespace tamblin {

// Keeps the payload in a variant and tells the sides apart by index, not by type, so both sides
// may have the same type. The factories and the decoder choose the index, and the accessors and
// the encoder read it back. Equality compares the side as well as the payload: with two int sides,
// left(1) and right(1) differ.
template <class Left, class Right>
class Either {
public:
    static Either left(Left value) { return Either(std::in_place_index<0>, std::move(value)); }
    static Either right(Right value) { return Either(std::in_place_index<1>, std::move(value)); }

    std::optional<Left> leftValue() const {
        if (!isLeft()) {
            return std::nullopt;
        }
        return std::get<0>(value_);
    }
    std::optional<Right> rightValue() const {
        if (!isRight()) {
            return std::nullopt;
        }
        return std::get<1>(value_);
    }
    bool isLeft() const { return value_.index() == 0; }
    bool isRight() const { return value_.index() == 1; }

    friend bool operator==(const Either& a, const Either& b)
        requires std::equality_comparable<Left> && std::equality_comparable<Right>
    {
        return a.value_ == b.value_;
    }

    void encode(sys::Encoder& encoder) const {
        if (isLeft()) {
            encoder.encode("left", std::get<0>(value_));
        } else {
            encoder.encode("right", std::get<1>(value_));
        }
    }

    // "left" is tried first, then "right"; the errors of both attempts are dropped.
    explicit Either(const sys::Decoder& decoder)
        : value_(decodeValue(decoder)) {}

private:
    using Storage = std::variant<Left, Right>;

    template <std::size_t Index, class Value>
    Either(std::in_place_index_t<Index> index, Value&& value)
        : value_(index, std::forward<Value>(value)) {}

    static Storage decodeValue(const sys::Decoder& decoder) {
        // Stands outside the try blocks so that its error reaches the caller instead of being
        // dropped like those of the two attempts.
        decoder.requireKeyedContainer();
        // A "left" that is present but does not decode also falls through, so a valid "right"
        // beside it is still used.
        try {
            return Storage(std::in_place_index<0>, decoder.decode<Left>("left"));
        } catch (const std::exception&) {
        }
        try {
            return Storage(std::in_place_index<1>, decoder.decode<Right>("right"));
        } catch (const std::exception&) {
        }
        // Reached when neither attempt succeeded. The error names the key "left" even if a member
        // was present but malformed.
        throw sys::DecodingError(sys::DecodingError::Kind::keyNotFound, decoder.codingPath(),
                                 "Neither left nor right could be found", {},
                                 sys::CodingKey{"left", std::nullopt});
    }

    Storage value_;
};

} // namespace tamblin
