// Regional request blocking: while the device looks as if it is used in mainland China, Hong
// Kong or Macau (by locale region and time zone), requests whose address holds a blocked text
// fail at once with "Request blocked" (code 403) instead of going out.
#pragma once

#include "platform/device/DeviceProfile.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace tilvane {

class ChinaChecks {
public:
    // From system version 16 on the locale's region must be "CN"; then (and before 16 alone)
    // the time zone must be one of the seven of the region. Evaluated afresh on each call.
    static bool isChina();
    static bool isChina(const DeviceProfile& profile);
    // The text with every occurrence of the target replaced, when `isChina` holds.
    static std::string replace(const std::string& target, const std::string& replacement,
                               const std::string& text);
};

class URLProtocolBlockingForChina {
public:
    // The domain of the platform's own services that `blocksBuiltInDomain` adds to the list:
    // the setting VELMORA_PLATFORMS_SERVICE_DOMAIN, none when it is unset.
    static std::string builtInDomain();

    // Replaces both process-wide settings; every session sees the latest ones.
    static void configure(bool blocksBuiltInDomain, std::vector<std::string> hosts);

    // True when the request to this address is to be blocked: in the region, and one of the
    // blocked texts (the hosts in order, then the built-in domain) occurs in the address.
    static bool canInitWithRequest(const std::string& url);
    static bool canInitWithRequest(const std::string& url, bool inRegion);

    // What a blocked request fails with.
    static constexpr int blockedCode = 403;
    static constexpr const char* blockedDescription = "Request blocked";
};

} // namespace tilvane
