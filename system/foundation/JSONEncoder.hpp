// Stands for the platform's JSON encoder: encodes a value of the coding model and writes it as
// compact JSON text. Object keys are always written in sorted order (by their UTF-8 bytes), so
// the text of a value is always the same; see "JSON coding" in docs/architecture.md for how
// numbers are written.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/Encoder.hpp"

#include <concepts>
#include <cstdint>
#include <string>

namespace sys {

// A type whose encoding is a plain JSON tree may write its text itself, in exactly the form the
// encoder gives its document (keys sorted by their UTF-8 bytes, texts and numbers through the
// append functions below), and so skip building and freeing the tree. It returns false, with
// any text it wrote left to be dropped, for a value the encoder must refuse (a number that is
// not finite): the encoder then takes the tree and reports the error with its coding path.
template <class T>
concept WritesJSONText = requires(const T& value, std::string& out) {
    { value.writeJSONText(out) } -> std::same_as<bool>;
};

class JSONEncoder {
public:
    template <class T>
    Data encode(const T& value) const {
        const std::string text = encodeToString(value);
        return Data(text.begin(), text.end());
    }

    template <class T>
    std::string encodeToString(const T& value) const {
        if constexpr (WritesJSONText<T>) {
            std::string text;
            if (value.writeJSONText(text)) {
                return text;
            }
        }
        JSONNode document;
        Encoder(document).encode(value);
        return write(document);
    }

    static std::string write(const JSONNode& document);

    // The pieces of the text, for types that write themselves.
    static void appendText(const std::string& text, std::string& out);
    static void appendNumber(std::int64_t value, std::string& out);
    // Shortest text that reads back as the same double; the value must be finite.
    static void appendNumber(double value, std::string& out);
};

} // namespace sys
