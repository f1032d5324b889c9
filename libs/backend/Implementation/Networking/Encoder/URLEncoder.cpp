/*
 * Rewrites a request's URL in place: it checks the URL, sets the fragment aside, drops any old
 * query and joins base, new query and fragment.
 */
#include "libs/backend/Implementation/Networking/Encoder/URLEncoder.hpp"

#include "libs/backend/Implementation/KestrinLogger.hpp"
#include "libs/backend/Implementation/Networking/MalformedUrl.hpp"
#include "libs/backend/Interface/KestrinError.hpp"
#include "libs/backend/Interface/URLText.hpp"
#include "system/foundation/PercentEncoding.hpp"

namespace kestrin {

void encodeURL(URLRequest& request, const std::map<std::string, std::string>& parameters) {
    if (request.url.empty()) {
        kestrinLogger().fatal("The URLRequest does not contain a URL: " + request.description());
    }
    if (!formsURL(request.url)) {
        throw KestrinError(KestrinError::InvalidRequest{std::make_exception_ptr(
            MalformedUrl(MalformedUrl::Kind::failedToExtractComponents, request.url))});
    }
    const std::size_t fragmentStart = request.url.find('#');
    const std::string fragment =
        fragmentStart == std::string::npos ? "" : request.url.substr(fragmentStart);
    std::string base = request.url.substr(0, std::min(fragmentStart, request.url.find('?')));

    constexpr auto unreserved = sys::URLCharacterSet::urlUnreservedAllowed;
    std::string query;
    // Escaping & and = inside names and values keeps them apart from the separators: a="1",
    // b="x&y" gives a=1&b=x%26y.
    for (const auto& [name, value] : parameters) {
        query += (query.empty() ? "" : "&") + sys::addingPercentEncoding(name, unreserved) + "=" +
                 sys::addingPercentEncoding(value, unreserved);
    }
    request.url = base + "?" + query + fragment;
}

} // namespace kestrin
