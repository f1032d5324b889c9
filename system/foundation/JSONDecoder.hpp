// Stands for the platform's JSON decoder in its default settings: reads JSON text (top-level
// fragments allowed) and decodes a value of the coding model from it.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/Decoder.hpp"

#include <string_view>

namespace sys {

class JSONDecoder {
public:
    template <class T>
    T decode(std::string_view text) const {
        const JSONNode document = parse(text);
        return Decoder(document).decode<T>();
    }

    template <class T>
    T decode(const Data& data) const {
        return decode<T>(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    }

    // The document tree of the text; dataCorrupted when the text is not valid JSON in UTF-8.
    static JSONNode parse(std::string_view text);
};

} // namespace sys
