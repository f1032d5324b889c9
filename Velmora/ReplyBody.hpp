// The body of a reply of the app's own server read as the server's clients always read it: a
// reply whose body decodes is the answer, whatever its status; any other is none.
#pragma once

#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/net/HttpResponse.hpp"

#include <optional>
#include <string_view>
#include <type_traits>

namespace velmora {

/// What `read` makes of the body's JSON; none when the body is empty, is not JSON or `read`
/// fails to decode it.
template <class Read>
auto readBody(const sys::net::HttpResponse& response, Read&& read)
    -> std::optional<std::invoke_result_t<Read&, const sys::Decoder&>> {
    if (response.body.empty()) {
        return std::nullopt;
    }
    try {
        const sys::JSONNode document = sys::JSONDecoder::parse(std::string_view(
            reinterpret_cast<const char*>(response.body.data()), response.body.size()));
        return read(sys::Decoder(document));
    } catch (const sys::DecodingError&) {
        return std::nullopt;
    }
}

} // namespace velmora
