// Stands for the platform's JSON encoder: encodes a value of the coding model and writes it as
// compact JSON text. Object keys are always written in sorted order (by their UTF-8 bytes), so
// the text of a value is always the same; see "JSON coding" in docs/architecture.md for how
// numbers are written.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/Encoder.hpp"

#include <string>

namespace sys {

class JSONEncoder {
public:
    template <class T>
    Data encode(const T& value) const {
        const std::string text = encodeToString(value);
        return Data(text.begin(), text.end());
    }

    template <class T>
    std::string encodeToString(const T& value) const {
        JSONNode document;
        Encoder(document).encode(value);
        return write(document);
    }

    static std::string write(const JSONNode& document);
};

} // namespace sys
