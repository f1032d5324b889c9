// The property every reader of JSON state shares with its writer: a value that reads must write
// out as text that reads back, equal where the type compares.
#pragma once

#include "fuzz/FuzzInput.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <concepts>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace fuzzing {

// Reads a T from the text. A refusal (any typed error) is the reader's answer and ends the
// check; what was read is written and must read back. Answers the value read, if any.
template <class T>
std::optional<T> checkReadsBack(std::string_view text) {
    std::optional<T> value;
    try {
        value = sys::JSONDecoder().decode<T>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::string written;
    try {
        written = sys::JSONEncoder().encodeToString(*value);
    } catch (const sys::EncodingError&) {
        return value;
    }
    try {
        const T again = sys::JSONDecoder().decode<T>(written);
        if constexpr (std::equality_comparable<T>) {
            if (!(again == *value)) {
                fail("a value read back different from what was written");
            }
        }
    } catch (const std::exception&) {
        fail("a value was written as text its own reader refuses");
    }
    return value;
}

} // namespace fuzzing
