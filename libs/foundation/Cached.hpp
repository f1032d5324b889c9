// Keeps a decoded value together with the exact bytes it was decoded from, so that the bytes,
// not a re-encoding of the value, are what gets persisted.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/JSONDecoder.hpp"

#include <concepts>
#include <optional>
#include <utility>
#include <variant>

namespace tamblin {

template <class T>
class Cached {
public:
    Cached() = default;
    // The caller guarantees that the value was decoded from the bytes.
    Cached(sys::Data encoded, T typed)
        : state_(Present{std::move(encoded), std::move(typed)}) {}

    std::optional<T> wrappedValue() const {
        if (const auto* present = std::get_if<Present>(&state_)) {
            return present->typed;
        }
        return std::nullopt;
    }
    std::optional<sys::Data> encoded() const {
        if (const auto* present = std::get_if<Present>(&state_)) {
            return present->encoded;
        }
        return std::nullopt;
    }

    // Present: the bytes as Base64 text; not present: null.
    void encode(sys::Encoder& encoder) const {
        if (const auto* present = std::get_if<Present>(&state_)) {
            encoder.encode(present->encoded);
        } else {
            encoder.encodeNil();
        }
    }

    // Null gives not present; otherwise bytes, and the value decoded from those bytes.
    explicit Cached(const sys::Decoder& decoder) {
        if (decoder.decodeNil()) {
            return;
        }
        sys::Data bytes = decoder.decode<sys::Data>();
        T typed = sharedDecoder().template decode<T>(bytes);
        state_ = Present{std::move(bytes), std::move(typed)};
    }

    friend bool operator==(const Cached& a, const Cached& b)
        requires std::equality_comparable<T>
    {
        const auto* left = std::get_if<Present>(&a.state_);
        const auto* right = std::get_if<Present>(&b.state_);
        if (!left || !right) {
            return !left && !right;
        }
        return left->encoded == right->encoded && left->typed == right->typed;
    }

private:
    struct Present {
        sys::Data encoded;
        T typed;
    };
    struct NotPresent {};

    static const sys::JSONDecoder& sharedDecoder() {
        static const sys::JSONDecoder decoder;
        return decoder;
    }

    std::variant<NotPresent, Present> state_;
};

} // namespace tamblin
