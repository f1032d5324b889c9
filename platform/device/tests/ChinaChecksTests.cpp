/*
 * Tests the region check and the blocking of addresses that hold a listed text. Region cases pass
 * through isChina as profiles that carry only a version, a locale and a time zone. The blocking
 * checks share static state set by configure, so the test sets it before each group of checks and
 * switches it off at the end for whatever runs later in the process.
 */
#include "platform/device/ChinaChecks.hpp"
#include "system/testing/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

namespace tilvane {
namespace {

DeviceProfile profile(const char* version, const char* locale, const char* zone) {
    DeviceProfile p;
    p.systemVersion = version;
    p.localeIdentifier = locale;
    p.timeZoneIdentifier = zone;
    return p;
}

TEST(ChinaChecks, RegionAndTimeZoneDecide) {
    struct Case {
        const char* version;
        const char* locale;
        const char* zone;
        bool inRegion;
    };
    // At 17.0 the Shanghai zone alone is not enough: en_US and a bare zh fail where zh_CN passes.
    // At 15.0 the zone is accepted even with en_US. The last row pins that letter case in the zone
    // counts.
    for (const Case& c :
         {Case{"17.0", "zh_CN", "Asia/Shanghai", true},
          Case{"17.0", "en_US", "Asia/Shanghai", false}, Case{"17.0", "zh", "Asia/Shanghai", false},
          Case{"15.0", "en_US", "Asia/Hong_Kong", true},
          Case{"17.0", "zh-Hans-CN", "Asia/Taipei", false},
          Case{"17.0", "zh_CN", "asia/shanghai", false}}) {
        EXPECT_EQ(ChinaChecks::isChina(profile(c.version, c.locale, c.zone)), c.inRegion)
            << c.version << " " << c.locale << " " << c.zone;
    }
}

TEST(ChinaChecks, BlocksAddressesHoldingABlockedText) {
    const sys::testing::ScopedEnvironmentVariable domain("VELMORA_PLATFORMS_SERVICE_DOMAIN",
                                                         "services.example");
    URLProtocolBlockingForChina::configure(false, {});
    EXPECT_FALSE(
        URLProtocolBlockingForChina::canInitWithRequest("https://services.example/a", true));
    URLProtocolBlockingForChina::configure(true, {"ads.example"});
    // This host is not in the list just configured, so the match has to come from the domain
    // variable set above.
    EXPECT_TRUE(
        URLProtocolBlockingForChina::canInitWithRequest("https://services.example/a", true));
    // The blocked text counts in the query too, not just in the host.
    EXPECT_TRUE(
        URLProtocolBlockingForChina::canInitWithRequest("https://x.test/?h=ads.example", true));
    EXPECT_FALSE(
        URLProtocolBlockingForChina::canInitWithRequest("https://services.example/a", false));
    EXPECT_FALSE(URLProtocolBlockingForChina::canInitWithRequest("https://other.test/", true));
    URLProtocolBlockingForChina::configure(false, {});
}

} // namespace
} // namespace tilvane
