/*
 * Runs the header bidding services against a local ad server process and checks when they ask for
 * bids, what they keep and how the bids reach ad requests. The fixture writes a configuration with
 * one slot per bidder, starts the server and points the services at it through an environment
 * variable. An ask returns the loader with whatever bid it holds and starts a renewal, so a first
 * ad request goes out without bids and a later one carries them. The tests therefore run the loop
 * until the loaders are idle before they look at bids or update an ad.
 */
#include "platform/ads/AdMobInterstitial.hpp"
#include "platform/ads/AdsManager.hpp"
#include "platform/ads/AppLovinInterstitial.hpp"
#include "platform/ads/HeaderBidding.hpp"
#include "platform/ads/tests/AdServerAnswers.hpp"
#include "platform/device/TilvLog.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/nettesting/ServiceProcess.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace tilvane {
namespace {

using testing::waitForAdServerAnswers;

// The services live for the process: every test bids on slots of its own.
std::string uniqueSlot(const std::string& bidder) {
    // One counter serves all bidders, so numbers do not repeat within the process: asking for
    // amazon and then smaato gives amazon-slot-1 and smaato-slot-2.
    static int made = 0;
    return bidder + "-slot-" + std::to_string(++made);
}

// The ad server with two bidder slots that always bid.
class HeaderBiddingTests : public ::testing::Test {
protected:
    // The server is a member, so it is already running when its URL is read here.
    void SetUp() override { ::setenv("VELMORA_AD_SERVER", server->baseURL().c_str(), 1); }
    void TearDown() override { ::unsetenv("VELMORA_AD_SERVER"); }

    std::unique_ptr<sys::net::testing::ServiceProcess> start(const std::string& dir) {
        const nlohmann::json config = {
            {"units",
             {{"inter", {{"format", "interstitial"}, {"creatives", {"fullscreen-320x480.jpg"}}}}}},
            {"bidders",
             {{amazonSlot, {{"keyword", "amzn=1"}, {"price", 0.4}}},
              {smaatoSlot, {{"keyword", "smt=2"}, {"price", 0.7}}}}}};
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the server process is started to read it.
        std::ofstream(dir + "/ads.json") << config.dump();
        return std::make_unique<sys::net::testing::ServiceProcess>(
            AD_SERVICE_PROGRAM, std::vector<std::string>{"--config", dir + "/ads.json"});
    }
    // Counts the requests the server logged for one slot, of whatever bid type.
    std::size_t bidRequests(const std::string& slot) {
        httplib::Client control(server->baseURL());
        std::size_t count = 0;
        for (const auto& line : nlohmann::json::parse(control.Get("/control/requests")->body)) {
            // Adds 1 for a match and 0 otherwise. The closing & keeps amazon-slot-1 from also
            // matching amazon-slot-11, and needs another parameter to follow the slot in the
            // request.
            count += line.get<std::string>().find("slot=" + slot + "&") != std::string::npos;
        }
        return count;
    }

    sys::TestMainLoop loop;
    // Members are built in order of declaration: start() reads both slots and the folder, so they
    // have to stay above server.
    const std::string amazonSlot = uniqueSlot("amazon");
    const std::string smaatoSlot = uniqueSlot("smaato");
    sys::testing::TemporaryFolder folder{"ads-bids"};
    std::unique_ptr<sys::net::testing::ServiceProcess> server = start(folder.path().string());
};

TEST_F(HeaderBiddingTests, FirstAskHasNoBidOneRequestWhileLoadingThenRenew) {
    auto& amazon = AmazonHeaderBiddingService::shared();
    const auto loader = amazon.loader(amazonSlot, BidType::interstitial);
    EXPECT_FALSE(loader->bid.ad) << "the first ask returns before any bid";
    EXPECT_TRUE(loader->isLoading);
    // The loader is still busy, so this ask adds no request; that is why the count below is 2 and
    // not 3.
    amazon.updateFor(amazonSlot, BidType::interstitial);
    EXPECT_EQ(amazon.loader(amazonSlot, BidType::interstitial), loader);
    const auto banner = amazon.loader(amazonSlot, BidType::banner);
    EXPECT_NE(banner, loader) << "one loader per type";
    loop.runUntil([&] { return !loader->isLoading && !banner->isLoading; });
    ASSERT_TRUE(loader->bid.ad);
    EXPECT_EQ(bidRequests(amazonSlot), 2u) << "interstitial and banner, not the renewal";

    // Now the loader is idle, so the same call does send a request, and the count goes from 2 to
    // 3.
    amazon.updateFor(amazonSlot, BidType::interstitial);
    loop.runUntil([&] { return !loader->isLoading; });
    EXPECT_EQ(bidRequests(amazonSlot), 3u);

    // A request that fails: Amazon drops its bid and logs the error.
    ::setenv("VELMORA_AD_SERVER", "http://127.0.0.1:1", 1);
    // Logging is switched on just around the failing request, since the check below looks for its
    // error line.
    TilvLogSettings::setIsEnabled(true);
    amazon.updateFor(amazonSlot, BidType::interstitial);
    loop.runUntil([&] { return !loader->isLoading; });
    TilvLogSettings::setIsEnabled(false);
    EXPECT_FALSE(loader->bid.ad);
    EXPECT_NE(TilvLog::fullLog().find("[ADS] [HeaderBidding][Amazon] ERROR: "), std::string::npos);
}

// A bid server that answers only when told, to let a request outlive its time-out.
class HeldBidServer {
public:
    // Binding comes before the thread starts, so port_ is set before anyone asks for the URL. The
    // constructor returns once the server is running, which lets a test send a request at once.
    HeldBidServer() {
        server_.Get("/v1/bid", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            // The wait gives up the mutex, so answer() can take it. Once release_ is true, later
            // requests pass straight through.
            released_.wait(lock, [this] { return release_; });
            // The keyword differs from the fixture's smt=2, so a late answer that replaced the
            // kept bid would show in the test.
            response.set_content(R"({"bid": true, "keyword": "late", "price": 9})",
                                 "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the server starting
        }
    }
    // The order matters: handlers waiting for release_ are freed first, because the listening
    // thread cannot end, nor join() return, while one is blocked.
    ~HeldBidServer() {
        answer();
        server_.stop();
        thread_.join();
    }
    void answer() {
        const std::lock_guard lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

TEST_F(HeaderBiddingTests, AnUnansweredRequestFreesItsLoaderAfterTenSeconds) {
    auto& smaato = SmaatoHeaderBiddingService::shared();
    const auto loader = smaato.loader(smaatoSlot, BidType::banner);
    // A first bid has to be in hand before the server is swapped, or there would be nothing to
    // keep after the time-out.
    loop.runUntil([&] { return !loader->isLoading; });
    ASSERT_EQ(loader->bid.keywords, "smt=2");

    HeldBidServer held;
    ::setenv("VELMORA_AD_SERVER", held.baseURL().c_str(), 1);
    smaato.updateFor(smaatoSlot, BidType::banner);
    ASSERT_TRUE(loader->isLoading);
    // The loop's clock is moved by hand: 9900 ms leaves the request pending, and 100 ms more reach
    // the 10000 ms limit without a real wait.
    loop.advance(std::chrono::milliseconds(9900));
    EXPECT_TRUE(loader->isLoading);
    loop.advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(loader->isLoading);
    EXPECT_EQ(loader->bid.keywords, "smt=2") << "the last bid is kept";
    smaato.updateFor(smaatoSlot, BidType::banner);
    EXPECT_TRUE(loader->isLoading) << "the freed loader asks again";
}

TEST_F(HeaderBiddingTests, AppLovinRequestsCarryTheKeptBidsAndReportThem) {
    sys::sdk::ads::mediation::Sdk::setSharedInstanceAbsent(false);
    const auto manager = AdsManager::make(AdsManager::deviceEnvironment());
    // The manager is configured but not run; the test makes the interstitial itself below, so the
    // configuration has to be complete by then.
    AdsManagerConfig::AppLovinConfig part;
    part.adUnits.interstitial = "inter";
    AdsManagerConfig::HeaderBiddingConfig amazonSlots;
    amazonSlots.interstitialSlot = amazonSlot;
    AdsManagerConfig::HeaderBiddingConfig smaatoSlots;
    smaatoSlots.interstitialSlot = smaatoSlot;
    part.headerBidding = AdsManagerConfig::HeaderBidding{amazonSlots, smaatoSlots};
    manager->config().mediation.appLovin = part;
    manager->config().settings.interstitialMediationPriority = {Mediator::applovin};
    std::vector<std::string> reports;
    const auto token = sys::NotificationCenter::defaultCenter().addObserver(
        std::string(adsEventTrackedNotification), nullptr, [&](const sys::Notification& n) {
            // The cast relies on the notification name: those posted under it carry an
            // AdsEventTrackedUserInfo. The name is copied into reports during the call.
            reports.push_back(static_cast<const AdsEventTrackedUserInfo*>(n.object)->mediatorName);
        });

    const auto object = AppLovinInterstitial::make(*manager);
    // The first ad loads without bids, but asking for them has started both loaders.
    loop.runUntil([&] { return object->isReady(); });
    const auto& amazon = AmazonHeaderBiddingService::shared().loaders();
    const auto renewed = [&] {
        // The shared service also holds loaders of earlier tests, so the right one is found by
        // slot and type. No match counts as not renewed.
        for (const auto& l : amazon) {
            if (l->slot == amazonSlot && l->type == BidType::interstitial) {
                return !l->isLoading && l->bid.ad.has_value();
            }
        }
        return false;
    };
    // Both bidders' renewals answer before the update that carries their bids.
    waitForAdServerAnswers(loop);
    ASSERT_TRUE(renewed());
    object->update();
    // reports was not cleared since the start, so exactly two entries also show that the first
    // request reported no bid.
    EXPECT_EQ(reports, (std::vector<std::string>{"amazon", "smaato"}));
    const auto& extras = object->inter()->localExtraParameters();
    EXPECT_TRUE(extras.contains("amazon_ad_response"));
    EXPECT_TRUE(extras.contains("price")) << "Smaato's metadata";
    loop.runUntil([&] { return object->isReady(); });
}

TEST_F(HeaderBiddingTests, AdMobRequestsCarryTheKeptBidsAsKeywordAndExtrasAndReportThem) {
    const auto manager = AdsManager::make(AdsManager::deviceEnvironment());
    AdsManagerConfig::AdMobConfig part;
    part.adUnits.interstitial = "inter";
    AdsManagerConfig::HeaderBiddingConfig amazonSlots;
    amazonSlots.interstitialSlot = amazonSlot;
    AdsManagerConfig::HeaderBiddingConfig smaatoSlots;
    smaatoSlots.interstitialSlot = smaatoSlot;
    part.headerBidding = AdsManagerConfig::HeaderBidding{amazonSlots, smaatoSlots};
    manager->config().mediation.adMob = part;
    manager->config().settings.interstitialMediationPriority = {Mediator::admob};
    std::vector<std::string> reports;
    const auto token = sys::NotificationCenter::defaultCenter().addObserver(
        std::string(adsEventTrackedNotification), nullptr, [&](const sys::Notification& n) {
            reports.push_back(static_cast<const AdsEventTrackedUserInfo*>(n.object)->mediatorName);
        });

    const auto object = AdMobInterstitial::make(*manager);
    // make() already sends the first request, so this check comes before the loop has run.
    EXPECT_TRUE(reports.empty()) << "the first request finds no bid yet";
    loop.runUntil([&] { return object->isReady(); });
    const auto bidsKept = [&](const auto& loaders, const std::string& slot) {
        for (const auto& l : loaders) {
            if (l->slot == slot && l->type == BidType::interstitial) {
                // Being idle is enough here, without a look at the bid itself, because the server
                // bids on both configured slots.
                return !l->isLoading;
            }
        }
        return false;
    };
    loop.runUntil([&] {
        return bidsKept(AmazonHeaderBiddingService::shared().loaders(), amazonSlot) &&
               bidsKept(SmaatoHeaderBiddingService::shared().loaders(), smaatoSlot);
    });
    // Both bids have to be kept by now: this builds the second request, and a bid arriving later
    // would miss it.
    object->update();
    EXPECT_EQ(reports, (std::vector<std::string>{"amazon", "smaato"}));
    loop.runUntil([&] { return object->isReady(); });
    httplib::Client control(server->baseURL());
    const auto requests =
        nlohmann::json::parse(control.Get("/control/units/inter")->body).at("requests");
    // One request comes from make() and one from update(), in that order, so index 0 is the one
    // without bids and index 1 the one with them.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].contains("keywords"));
    EXPECT_EQ(requests[1].at("keywords"), "smt=2") << "Smaato's keywords";
    EXPECT_EQ(requests[1].at("extra.amazon_ad_response"), "amzn=1") << "Amazon's response";
}

} // namespace
} // namespace tilvane
