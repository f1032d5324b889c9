// URLs of the backend's documents are kept as their absolute text; this checks that a text
// read from outside forms a URL reference before it is accepted.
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

} // namespace kestrin
