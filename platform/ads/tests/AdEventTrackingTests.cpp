/*
 * Checks what the ads manager reports for impressions and revenue. Tracking calls post a
 * notification whose object is the record; the fixture's observer copies it into posted, and the
 * tests compare those copies, and in places the log, with expected values. They read posted
 * straight after the calls, so they count on delivery before a call returns. Loops over cases
 * clear posted first, or counts would carry over.
 */
#include "platform/ads/AdsManager.hpp"
#include "platform/device/TilvLog.hpp"
#include "system/foundation/NotificationCenter.hpp"

#include <gtest/gtest.h>

namespace tilvane {
namespace {

using Info = AdsEventTrackedUserInfo;
using Event = AdsManagerConfig::AnalyticsEventType;

// A mediation SDK ad as it is after serving.
class ServedAd : public sys::sdk::ads::mediation::Ad {
public:
    ServedAd(std::optional<std::string> creative)
        : Ad("unit-7", "INTER") {
        setServed("Pangle", 0.0125, std::move(creative));
    }
};

class AdEventTrackingTests : public ::testing::Test {
protected:
    void SetUp() override {
        token = sys::NotificationCenter::defaultCenter().addObserver(
            std::string(adsEventTrackedNotification), nullptr,
            [this](const sys::Notification& notification) {
                EXPECT_TRUE(notification.userInfo.empty());
                // The record is copied because the notification gives only a plain pointer to it.
                // The cast is unchecked and rests on the observer being registered for this one
                // name.
                posted.push_back(*static_cast<const Info*>(notification.object));
            });
        // The switch is static and would outlast the test, so TearDown turns it off again.
        TilvLogSettings::setIsEnabled(true);
    }
    void TearDown() override { TilvLogSettings::setIsEnabled(false); }

    std::shared_ptr<AdsManager> manager = AdsManager::make(AdsManager::deviceEnvironment());
    std::vector<Info> posted;
    sys::NotificationToken token;
};

TEST_F(AdEventTrackingTests, ImpressionRecordsAndLogLinesPerAdType) {
    struct Case {
        Mediator mediator;
        TilvAdType type;
        const char* network;
        const char* format;
        const char* line;
    };
    const std::vector<Case> cases{
        {Mediator::applovin, TilvAdType::interstitial, "Pangle", "standard",
         "[ADS] [Track] applovin/Pangle interstitial impression"},
        {Mediator::admob, TilvAdType::reward_video, "GADMAdapterX", "rewarded",
         "[ADS] [Track] admob/GADMAdapterX reward_video impression"},
        {Mediator::smaato, TilvAdType::header_bidding, "unknown", "headerBidding",
         "[ADS] [Track] smaato/unknown header_bidding impression"},
    };
    for (const Case& c : cases) {
        posted.clear();
        // The pair differs only in ad unit and marketing context, so equal records show that
        // neither reaches the posted data.
        manager->trackImpression(c.mediator, c.type, "unit-a", c.network,
                                 std::map<std::string, std::any>{{"campaign", 1}});
        manager->trackImpression(c.mediator, c.type, "unit-b", c.network);
        ASSERT_EQ(posted.size(), 2u) << c.line;
        EXPECT_EQ(posted[0], posted[1]) << "ad unit and marketing context change nothing";
        EXPECT_EQ(posted[0].adFormat, c.format);
        EXPECT_EQ(posted[0].mediatorName, mediatorText(c.mediator));
        EXPECT_EQ(posted[0].networkName, c.network);
        EXPECT_EQ(posted[0].eventKind, Info::EventKind::impression);
        EXPECT_FALSE(posted[0].adUnitId || posted[0].revenue);
        // The added newline makes the match end with the line, so extra text after the word
        // impression would fail. The three lines differ, so one case cannot pass on another's
        // output.
        EXPECT_NE(TilvLog::fullLog().find(std::string(c.line) + "\n"), std::string::npos) << c.line;
    }
}

TEST_F(AdEventTrackingTests, RevenueFromBothPayloadKinds) {
    manager->trackILRD(Mediator::applovin, TilvAdType::interstitial, adPayload(ServedAd("cr-1")));
    manager->trackILRD(Mediator::applovin, TilvAdType::banner, adPayload(ServedAd(std::nullopt)));
    sys::sdk::ads::mobileads::AdValue value;
    value.precision = sys::sdk::ads::mobileads::AdValue::Precision::publisherProvided;
    value.currencyCode = "EUR";
    value.value = 0.004;
    manager->trackILRD(Mediator::admob, TilvAdType::native, adPayload(value));
    // Entries of the wrong type stay absent; a number may come as an integer.
    manager->trackILRD(Mediator::admob, TilvAdType::unknown,
                       AdPayload{{"network_name", 5}, {"revenue", 2}, {"value", "text"}});
    // A missing payload posts nothing: five calls leave four records, and the indexes below follow
    // call order.
    manager->trackILRD(Mediator::admob, TilvAdType::native, std::nullopt);
    ASSERT_EQ(posted.size(), 4u);

    const Info& appLovin = posted[0];
    EXPECT_EQ(appLovin.eventKind, Info::EventKind::revenue);
    EXPECT_EQ(appLovin.revenue, 0.0125);
    EXPECT_EQ(appLovin.adUnitId, "unit-7");
    EXPECT_EQ(appLovin.adFormat, "INTER");
    EXPECT_EQ(appLovin.networkName, "Pangle");
    EXPECT_EQ(appLovin.creativeId, "cr-1");
    // A missing placement or creative id is reported as the text "unknown", while currency and
    // precision stay empty for this kind of payload.
    EXPECT_EQ(appLovin.networkPlacementId, "unknown");
    EXPECT_TRUE(appLovin.countryCode);
    EXPECT_FALSE(appLovin.currencyCode || appLovin.precision);
    EXPECT_EQ(posted[1].creativeId, "unknown");

    const Info& adMob = posted[2];
    EXPECT_EQ(adMob.mediatorName, "admob");
    EXPECT_EQ(adMob.revenue, 0.004);
    EXPECT_EQ(adMob.currencyCode, "EUR");
    EXPECT_EQ(adMob.precision, "publisher_provided");
    EXPECT_FALSE(adMob.adUnitId || adMob.networkName || adMob.creativeId || adMob.adFormat);

    // The number 5 is no network name, so that field is empty, while the integer 2 is read as 2.0.
    EXPECT_FALSE(posted[3].networkName);
    EXPECT_EQ(posted[3].revenue, 2.0);
    EXPECT_NE(TilvLog::fullLog().find("[ADS] [Track] admob native ilrd\n"), std::string::npos);
}

TEST_F(AdEventTrackingTests, OnlyConfiguredEventsAreReported) {
    using Events = std::vector<Event>;
    // The expected number counts the records from one impression and one revenue call. The first
    // list names three events but gives 2, since no click is raised; the second names neither
    // tracked event and gives 0.
    const std::vector<std::pair<Events, std::size_t>> cases{
        {{Event::impression, Event::click, Event::ilrd}, 2},
        {{Event::request, Event::close, Event::error}, 0},
        {{Event::impression}, 1},
        {{Event::ilrd}, 1},
        {{}, 0},
    };
    for (const auto& [events, expected] : cases) {
        posted.clear();
        // The list is replaced on a manager already in use, so the counts hold only if tracking
        // reads the current list.
        manager->config().settings.reportableEvents = events;
        manager->trackImpression(Mediator::admob, TilvAdType::banner, "u", "n");
        manager->trackILRD(Mediator::admob, TilvAdType::banner, AdPayload{{"value", 1.0}});
        EXPECT_EQ(posted.size(), expected);
    }
}

TEST(AdTypeTests, RawValuesAndTexts) {
    // Both ends are probed: 0 to 6 are the seven valid values, 7 and -1 lie just outside.
    for (std::int64_t raw = 0; raw <= 6; ++raw) {
        ASSERT_TRUE(adTypeFromRawValue(raw));
    }
    EXPECT_FALSE(adTypeFromRawValue(7));
    EXPECT_FALSE(adTypeFromRawValue(-1));
    EXPECT_EQ(adTypeLogText(TilvAdType::app_open), "app_open");
    EXPECT_EQ(adTypeFormatText(TilvAdType::app_open), "app_open");
}

} // namespace
} // namespace tilvane
