#include "system/foundation/JSONDecoder.hpp"

namespace sys {

JSONNode JSONDecoder::parse(std::string_view text) {
    try {
        return JSONNode::parse(text.begin(), text.end());
    } catch (const JSONNode::exception& error) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            std::string("The given data was not valid JSON. ") + error.what());
    }
}

} // namespace sys
