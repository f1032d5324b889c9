// Stands for the platform's JSON decoder in its default settings: reads JSON text (top-level
// fragments allowed) and decodes a value of the coding model from it.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/Decoder.hpp"

#include <concepts>
#include <string_view>

namespace sys {

// A type that reads itself from a whole JSON text event by event (see JSONDecoder::read), and so
// skips building and freeing the document tree. It gives the value and the errors that decoding
// through the tree gives.
template <class T>
concept ReadsJSONText = requires(std::string_view text) {
    { T::readJSONText(text) } -> std::same_as<T>;
};

class JSONDecoder {
public:
    template <class T>
    T decode(std::string_view text) const {
        if constexpr (ReadsJSONText<T>) {
            return T::readJSONText(text);
        } else {
            const JSONNode document = parse(text);
            return Decoder(document).decode<T>();
        }
    }

    template <class T>
    T decode(const Data& data) const {
        return decode<T>(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    }

    // The document tree of the text; dataCorrupted when the text is not valid JSON in UTF-8.
    static JSONNode parse(std::string_view text);

    // Passes the text's values to `handler`, an event reader of nlohmann's SAX interface, with
    // the checks and errors of parse: the handler's parse_error calls refuse with the parser's
    // exception. Containers nested deeper than Decoder::maximumDepth never reach the handler.
    template <class Handler>
    static void read(std::string_view text, Handler& handler) {
        checkShape(text);
        JSONNode::sax_parse(text.begin(), text.end(), &handler);
    }
    [[noreturn]] static void refuse(const JSONNode::exception& error);

private:
    static void checkShape(std::string_view text);
};

} // namespace sys
