// Downloading one settings document: a plain GET, retried with a short back-off, accepted only
// with a 2xx status, parsed into a JSON object.
#pragma once

#include "libs/backend/Implementation/Networking/HTTPTransport.hpp"
#include "system/foundation/Decoder.hpp"

#include <string>

namespace kestrin {

// Only https URLs are fetched: any other URL fails at once with networkRequestFailed carrying
// requestFailed. Each failed try is retried after 0.3 s, 0.6 s, then 1.0 s, at most maxRetries
// more times; the last failure is passed on. A body that is not JSON fails with
// invalidResponseType(invalidJSONObject), one that is not an object with
// invalidResponseType(invalidJSONDictionary).
sys::Task<sys::JSONNode> downloadSettingsDocument(std::string url, int maxRetries,
                                                  HTTPTransport transport);

// One GET of the URL: the body of a 2xx reply, else networkRequestFailed carrying a
// SettingsDownloadError.
sys::Task<sys::Data> fetchSettingsData(std::string url, HTTPTransport transport);

} // namespace kestrin
