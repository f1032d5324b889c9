// Stands for the platform's Base64 coding of bytes: standard alphabet, padded, strict on input.
#pragma once

#include "system/foundation/Data.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace sys {

// The standard alphabet with "=" padding, no line breaks.
std::string base64EncodedString(const Data& data);

// Absent unless the text is padded Base64 of the standard alphabet and nothing else: no white
// space, no line breaks, no characters after the padding.
std::optional<Data> dataFromBase64(std::string_view text);

} // namespace sys
