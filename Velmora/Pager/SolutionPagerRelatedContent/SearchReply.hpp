// How a related-content search hands the reply of its request to its caller.
#pragma once

#include "system/net/UrlSession.hpp"

#include <optional>
#include <variant>

namespace velmora {

/// Calls `completion(items, error)` once for `result`: a transport failure as the error with no
/// items, a status outside 2xx as neither items nor error, and a 2xx reply as the items that
/// `readItems` finds in its body.
template <class Completion, class ReadItems>
void completeSearch(const sys::net::DataTaskResult& result, const Completion& completion,
                    const ReadItems& readItems) {
    if (const auto* error = std::get_if<sys::net::UrlError>(&result)) {
        completion(std::nullopt, *error);
        return;
    }
    const auto& response = std::get<sys::net::HttpResponse>(result);
    if (response.statusCode < 200 || response.statusCode > 299) {
        completion(std::nullopt, std::nullopt);
        return;
    }
    completion(readItems(response.body), std::nullopt);
}

} // namespace velmora
