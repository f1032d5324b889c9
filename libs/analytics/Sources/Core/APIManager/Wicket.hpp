// The request signature of the analytics upload: HMAC-SHA-512 over the URL (https written as
// http), the hexadecimal body, the millisecond time and the request id.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/URL.hpp"
#include "system/foundation/UUID.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vesko::wicket {

// The signing time in whole milliseconds since 1970, truncated toward zero.
std::int64_t milliseconds(sys::Date signingTime);

// 128 lower-case hexadecimal digits.
std::string wicketSignature(const sys::URL& url, const std::optional<sys::Data>& body,
                            sys::Date signingTime, const sys::UUID& requestId,
                            const std::string& key);

// "Wicket-Protocol", "Wicket-Timestamp", "Wicket-Request-Id" and "Wicket-Signature".
std::map<std::string, std::string> wicketHeaders(const sys::URL& url,
                                                 const std::optional<sys::Data>& body,
                                                 sys::Date signingTime, const sys::UUID& requestId,
                                                 const std::string& key);

} // namespace vesko::wicket
