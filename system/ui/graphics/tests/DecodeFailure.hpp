// Why data fails to decode, for the codec tests.
#pragma once

#include "system/ui/graphics/ImageCodec.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace sys::ui {

// The reason the decoder gives for refusing `data`; a test failure when it decodes.
inline ImageDecodingError::Reason decodeFailure(const std::vector<std::uint8_t>& data) {
    try {
        ImageCodec::decode(data);
    } catch (const ImageDecodingError& error) {
        return error.reason();
    }
    ADD_FAILURE() << "decoded";
    return ImageDecodingError::Reason::unknownFormat;
}

} // namespace sys::ui
