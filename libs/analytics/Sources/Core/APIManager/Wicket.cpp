/*
 * Builds the headers that sign one upload request. wicketHeaders sends the time and the request id
 * in plain form and hands the same arguments to wicketSignature, so a receiver holding the key can
 * rebuild the signed text. Both take the time through milliseconds, which keeps the header and the
 * signed text in step.
 */
#include "libs/analytics/Sources/Core/APIManager/Wicket.hpp"

#include "libs/storage/Crysmel/HMAC.hpp"
#include "libs/storage/Crysmel/HexString.hpp"

#include <cmath>

namespace vesko::wicket {

std::int64_t milliseconds(sys::Date signingTime) {
    // The fraction is dropped, not rounded: 1.2345 seconds gives 1234.
    return static_cast<std::int64_t>(std::trunc(signingTime.timeIntervalSince1970() * 1000));
}

std::string wicketSignature(const sys::URL& url, const std::optional<sys::Data>& body,
                            sys::Date signingTime, const sys::UUID& requestId,
                            const std::string& key) {
    std::string urlText = url.absoluteString();
    static constexpr std::string_view secure = "https://";
    for (auto found = urlText.find(secure); found != std::string::npos;
         found = urlText.find(secure, found)) {
        urlText.replace(found, secure.size(), "http://");
    }
    std::string message = urlText;
    message += ':';
    // A missing body leaves its field empty but keeps both colons, as in url::time:id.
    message += body ? crysmel::hexString(*body) : std::string();
    message += ':';
    message += std::to_string(milliseconds(signingTime));
    message += ':';
    message += requestId.uuidString();
    return crysmel::hexString(crysmel::HMAC::authenticationCode(
        crysmel::HMAC::Algorithm::SHA512, std::string_view(message), std::string_view(key)));
}

std::map<std::string, std::string> wicketHeaders(const sys::URL& url,
                                                 const std::optional<sys::Data>& body,
                                                 sys::Date signingTime, const sys::UUID& requestId,
                                                 const std::string& key) {
    return {
        {"Wicket-Protocol", "Sha512"},
        {"Wicket-Timestamp", std::to_string(milliseconds(signingTime))},
        {"Wicket-Request-Id", requestId.uuidString()},
        {"Wicket-Signature", wicketSignature(url, body, signingTime, requestId, key)},
    };
}

} // namespace vesko::wicket
