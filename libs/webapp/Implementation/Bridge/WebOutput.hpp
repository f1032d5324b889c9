// The web app's answer to a call of native code: {"type":"success","data":…} or
// {"type":"error","data":<message>}. Decoded only; members other than "type" and "data" are
// ignored.
#pragma once

#include "libs/webapp/Interface/AnyCodable.hpp"

#include <optional>
#include <string>
#include <variant>

namespace wirelet {

struct WebOutput {
    struct Success {
        // Absent without a "data" member; a JSON null is a present null value.
        std::optional<AnyCodable> data;
    };
    struct Error {
        // Absent when "data" is missing or is not text.
        std::optional<std::string> message;
    };

    // Fails on a missing or non-text "type", a "type" other than "success" and "error"
    // ("Invalid type value"), or a "data" member that is no JSON value.
    explicit WebOutput(const sys::Decoder& decoder);
    WebOutput(std::variant<Success, Error> output)
        : output(std::move(output)) {}

    bool isError() const { return std::holds_alternative<Error>(output); }

    std::variant<Success, Error> output;
};

} // namespace wirelet
