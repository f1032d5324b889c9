// URLs of the backend's documents are kept as their absolute text; this checks that a text
// read from outside forms a URL reference, or a request header value, before it is accepted.
#pragma once

#include "system/foundation/Decoder.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// True for a non-empty, well-formed URL reference.
bool formsURL(std::string_view text);

// The text under the key; dataCorrupted when it does not form a URL.
std::string decodeURL(const sys::Decoder& decoder, std::string_view key);
// Absent when the key is missing or null; dataCorrupted when the text does not form a URL.
std::optional<std::string> decodeURLIfPresent(const sys::Decoder& decoder, std::string_view key);

// True when the text can be sent as the value of a request header: no control character
// (U+0000 to U+001F, U+007F), so no line break or NUL can end or split the header.
bool formsHeaderValue(std::string_view text);
// Absent when the key is missing or null; dataCorrupted when the text cannot be a header value.
// Reply values that later go into request headers are read with this, so that a bad one is
// refused with the reply instead of being kept and failing every later request.
std::optional<std::string> decodeHeaderValueIfPresent(const sys::Decoder& decoder,
                                                      std::string_view key);

} // namespace kestrin
