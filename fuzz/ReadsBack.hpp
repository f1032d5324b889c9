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

// What was read is written and must read back, equal where the type compares.
template <class T>
void checkWritesBack(const T& value) {
    std::string written;
    try {
        written = sys::JSONEncoder().encodeToString(value);
    } catch (const sys::EncodingError&) {
        return;
    }
    try {
        const T again = sys::JSONDecoder().decode<T>(written);
        if constexpr (std::equality_comparable<T>) {
            if (!(again == value)) {
                fail("a value read back different from what was written");
            }
        }
    } catch (const std::exception&) {
        fail("a value was written as text its own reader refuses");
    }
}

// Reads a T from the text. A refusal (any typed error) is the reader's answer and ends the
// check; what was read is written and must read back (for types that write themselves).
// Answers the value read, if any.
template <class T>
std::optional<T> checkReadsBack(std::string_view text) {
    std::optional<T> value;
    try {
        value = sys::JSONDecoder().decode<T>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if constexpr (requires(const T& read, sys::Encoder& encoder) { read.encode(encoder); }) {
        checkWritesBack(*value);
    }
    return value;
}

} // namespace fuzzing
