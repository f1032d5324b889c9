// The body of a reply of the app's own server read as the server's clients always read it: a
// reply whose body decodes is the answer, whatever its status; any other is none.
#pragma once

#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/net/HttpResponse.hpp"

#include <optional>

namespace velmora {

/// The body decoded as T; none when it is empty or does not decode.
template <class T>
std::optional<T> decodedBody(const sys::net::HttpResponse& response) {
    if (response.body.empty()) {
        return std::nullopt;
    }
    try {
        return sys::JSONDecoder().decode<T>(response.body);
    } catch (const sys::DecodingError&) {
        return std::nullopt;
    }
}

} // namespace velmora
