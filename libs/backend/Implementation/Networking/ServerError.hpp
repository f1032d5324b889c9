// The body of a backend error reply: {message, error_code, dev_message} and whatever else the
// server put beside them.
#pragma once

#include "libs/foundation/JSONValue.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrin {

struct ServerError {
    std::string message;
    std::int64_t errorCode = 0;
    std::optional<std::string> devMessage;
    tamblin::JSONValue::Object otherFields; // every key but the three above

    // "message" and an integer "error_code" are required; "dev_message" may be missing or null.
    explicit ServerError(const sys::Decoder& decoder);
    friend bool operator==(const ServerError&, const ServerError&) = default;
};

} // namespace kestrin
