// Puts a backend request's query parameters into its URL.
#pragma once

#include "libs/backend/Implementation/Networking/HTTPTransport.hpp"

#include <map>
#include <string>
#include <string_view>

namespace kestrin {

// Every character but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX, so
// that "+", "&", "=" and blanks reach the server as they were given.
std::string percentEncodedQueryComponent(std::string_view text);

// Replaces the URL's query with one item per entry, in the map's order. Throws
// KestrinError.invalidRequest carrying MalformedUrl.failedToExtractComponents when the URL
// cannot be taken apart; a request without a URL stops the program.
void encodeURL(URLRequest& request, const std::map<std::string, std::string>& parameters);

} // namespace kestrin
