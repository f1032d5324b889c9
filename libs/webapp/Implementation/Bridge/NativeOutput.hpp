// Native code's answer to a call of the web app: {"type":"success"} with the output under
// "data" when there is one, or {"type":"error","data":<message>}. Encoded only.
#pragma once

#include "libs/foundation/AnyEncodable.hpp"
#include "system/foundation/Encoder.hpp"

#include <optional>
#include <string>
#include <variant>

namespace wirelet {

struct NativeOutput {
    struct Success {
        std::optional<tamblin::AnyEncodable> data;
    };
    struct Error {
        std::string message;
    };

    static NativeOutput success(std::optional<tamblin::AnyEncodable> data = std::nullopt) {
        return {Success{std::move(data)}};
    }
    static NativeOutput error(std::string message) { return {Error{std::move(message)}}; }

    // Fails only when the payload's own encoding fails.
    void encode(sys::Encoder& encoder) const;

    std::variant<Success, Error> output;
};

} // namespace wirelet
