// Puts a backend request's query parameters into its URL.
#pragma once

#include "libs/backend/Implementation/Networking/HTTPTransport.hpp"

#include <map>
#include <string>

namespace kestrin {

// Replaces the URL's query with one item per entry, in the map's order, names and values with
// every character but the unreserved ones as %XX (`sys::URLCharacterSet::urlUnreservedAllowed`).
// Throws KestrinError.invalidRequest carrying MalformedUrl.failedToExtractComponents when the URL
// cannot be taken apart; a request without a URL stops the program.
void encodeURL(URLRequest& request, const std::map<std::string, std::string>& parameters);

} // namespace kestrin
