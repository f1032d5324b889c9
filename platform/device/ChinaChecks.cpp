/*
 * Decides from system version, locale and time zone whether the device appears to be in the
 * region, and uses that answer to rewrite texts and to pick the requests to block. Both uses ask
 * isChina, except where the caller passes the region answer itself. The blocking settings are
 * process-wide behind one mutex: configure replaces them together, and canInitWithRequest copies
 * them before it searches the address.
 */
#include "platform/device/ChinaChecks.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace tilvane {
namespace {

constexpr std::array<std::string_view, 7> regionTimeZones{
    "Asia/Chongqing", "Asia/Harbin",   "Asia/Kashgar",  "Asia/Macau",
    "Asia/Urumqi",    "Asia/Shanghai", "Asia/Hong_Kong"};

// The region part of a locale identifier ("CN" of "zh_CN" or "zh-Hans-CN").
std::string regionOf(const std::string& identifier) {
    std::string region;
    std::size_t start = 0;
    bool first = true;
    while (start <= identifier.size()) {
        const std::size_t end = identifier.find_first_of("-_@", start);
        const std::string part = identifier.substr(start, end - start);
        // The first part is the language and never counts. "zh-Hans-CN" passes over "Hans" for its
        // length and yields "CN", while "es-419" yields "419"; a later match replaces an earlier
        // one.
        if (!first && (part.size() == 2 || (part.size() == 3 && std::isdigit(part[0])))) {
            region = part;
        }
        first = false;
        if (end == std::string::npos || identifier[end] == '@') {
            break;
        }
        start = end + 1;
    }
    return region;
}

std::mutex settingsMutex;
bool blocksBuiltIn = false;
std::vector<std::string> blockedHosts;

} // namespace

bool ChinaChecks::isChina() {
    return isChina(DeviceProfile::current());
}

bool ChinaChecks::isChina(const DeviceProfile& profile) {
    // atoi reads the leading digits, so "16.4" counts as 16. A text without leading digits gives
    // 0, which leaves the decision to the time zone alone.
    if (std::atoi(profile.systemVersion.c_str()) >= 16 &&
        regionOf(profile.localeIdentifier) != "CN") {
        return false;
    }
    return std::ranges::find(regionTimeZones, profile.timeZoneIdentifier) != regionTimeZones.end();
}

std::string ChinaChecks::replace(const std::string& target, const std::string& replacement,
                                 const std::string& text) {
    // An empty target would be found at start again and again without moving it on, so the loop
    // below would not end.
    if (target.empty() || !isChina()) {
        return text;
    }
    std::string result;
    std::size_t start = 0;
    for (auto found = text.find(target); found != std::string::npos;
         found = text.find(target, start)) {
        result.append(text, start, found - start).append(replacement);
        start = found + target.size();
    }
    return result.append(text, start);
}

std::string URLProtocolBlockingForChina::builtInDomain() {
    const char* domain = std::getenv("VELMORA_PLATFORMS_SERVICE_DOMAIN");
    return domain ? domain : "";
}

void URLProtocolBlockingForChina::configure(bool blocksBuiltInDomain,
                                            std::vector<std::string> hosts) {
    const std::lock_guard lock(settingsMutex);
    blocksBuiltIn = blocksBuiltInDomain;
    blockedHosts = std::move(hosts);
}

bool URLProtocolBlockingForChina::canInitWithRequest(const std::string& url) {
    return canInitWithRequest(url, ChinaChecks::isChina());
}

bool URLProtocolBlockingForChina::canInitWithRequest(const std::string& url, bool inRegion) {
    if (!inRegion || url.empty()) {
        return false;
    }
    std::vector<std::string> texts;
    {
        // The lock covers only the copy, so the search does not hold up configure.
        const std::lock_guard lock(settingsMutex);
        texts = blockedHosts;
        if (blocksBuiltIn) {
            texts.push_back(builtInDomain());
        }
    }
    return std::ranges::any_of(texts, [&](const std::string& text) {
        // An empty text occurs in every address, so an unset built-in domain would otherwise block
        // all requests in the region.
        return !text.empty() && url.find(text) != std::string::npos;
    });
}

} // namespace tilvane
