/*
 * Drives single banner adapters against the local ad server and checks when they load, retry, move
 * their view and attach header bids. Each adapter keeps groups of banner records with two buffers:
 * one can be shown while its sibling loads ahead of the refresh. The tests change the settings
 * first, make an adapter, load it and run the loop until the record is loaded. They then move the
 * clock by hand and compare the server's request counts, the record's flags and the events told to
 * the container.
 */
#include "platform/ads/HeaderBidding.hpp"
#include "platform/ads/tests/AdServerAnswers.hpp"
#include "platform/ads/tests/BannerFixture.hpp"
#include "system/sdk/ads/mediation/AdView.hpp"

namespace tilvane {
namespace {

using testing::waitForAdServerAnswers;

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// What an adapter tells its observers.
struct RecordingContainer : BannerContainer {
    // The mediator is ignored: each test using this record attaches a single adapter, so the order
    // of the events is what counts.
    void bannerDidLoadWith(Mediator) override { told.push_back("load"); }
    void bannerDidFinishWith(Mediator) override { told.push_back("finish"); }
    void bannerDidMoveTo(sys::ui::View&, Mediator) override { told.push_back("move"); }
    Strings told;
};

class MediatorBannerTests : public testing::BannerFixture {
protected:
    std::shared_ptr<RecordingContainer> container = std::make_shared<RecordingContainer>();
    std::shared_ptr<sys::ui::View> slot = sys::ui::make<sys::ui::View>();

    // Attached before any load, so the container hears the first load as well.
    std::shared_ptr<AppLovinBanner> appLovin() {
        auto adapter = AppLovinBanner::make(*manager, BannerFormat::banner);
        adapter->attach(container);
        return adapter;
    }
    // Gives a record of the first group: buffer 0 is the banner loaded first and buffer 1 its
    // sibling. The adapter must already hold its banners.
    static MediatorBanner::Record& first(const MediatorBanner& adapter, std::size_t buffer = 0) {
        return *adapter.banners().front()[buffer];
    }
    // Fails if the unit has had no request yet, so call it after a load has finished. The entry is
    // returned as a copy, since the parsed document ends with the statement.
    nlohmann::json lastRequest(const std::string& unit) {
        return nlohmann::json::parse(control.Get("/control/units/" + unit)->body)
            .at("requests")
            .back();
    }
};

TEST_F(MediatorBannerTests, TheSiblingStartsLoadingPSecondsBeforeTheRefresh) {
    manager->config().settings.setBannerRefreshInterval(30);
    struct Case {
        std::optional<double> precache;
        std::chrono::milliseconds delay;
    };
    // With a refresh of 30 s, a precache of 5 s gives a start at 25 s. One of 40 s is longer than
    // the refresh, so the start is at once, and without a precache it comes at the refresh itself,
    // 30 s.
    for (const Case& c : std::vector<Case>{{5.0, 25s}, {40.0, 0s}, {std::nullopt, 30s}}) {
        manager->config().settings.bannerPrecacheInterval = c.precache;
        const auto adapter = appLovin();
        adapter->loadAdWithForce(false);
        loop.runUntil([&] { return first(*adapter).isLoaded; });
        waitForAdServerAnswers(loop);
        // The server's count goes on from case to case, so each case compares with its own
        // starting value.
        const std::size_t before = requests("al_banner");
        const auto siblingStarted = [&] {
            return first(*adapter, 1).isLoading || first(*adapter, 1).isLoaded;
        };
        EXPECT_FALSE(siblingStarted());
        // Showing the banner starts the delay; until then the sibling does not load, as just
        // checked.
        adapter->attachTo(*slot);
        if (c.delay > 0s) {
            // Stops 100 ms short of the due time to catch an early start, then covers the rest.
            // For a delay of 0 there is nothing to advance, and running the loop is enough.
            loop.advance(c.delay - 100ms);
            EXPECT_FALSE(siblingStarted()) << "not before " << c.delay.count() << " ms";
            loop.advance(100ms);
        }
        loop.runUntilIdle();
        // The server may answer at once: a sibling already loaded has started too.
        EXPECT_TRUE(siblingStarted()) << "at " << c.delay.count() << " ms";
        loop.runUntil([&] { return first(*adapter, 1).isLoaded; });
        EXPECT_EQ(requests("al_banner"), before + 1);
    }
}

TEST_F(MediatorBannerTests, LoadsStartOnceAndForcedLoadsSkipBusyOrWaitingGroups) {
    manager->config().settings.setBannerRefreshInterval(30);
    const auto adapter = appLovin();
    adapter->loadAdWithForce(false);
    // The second call finds the load under way and adds no request, so the count below is 1.
    adapter->loadAdWithForce(false);
    loop.runUntil([&] { return first(*adapter).isLoaded; });
    EXPECT_EQ(requests("al_banner"), 1u);
    EXPECT_EQ(container->told, Strings{"load"});

    adapter->loadAdWithForce(true);
    EXPECT_FALSE(first(*adapter).isLoading) << "an unshown banner waits: nothing loads";

    // A failed load keeps its group busy until the retry after R.
    setUnit("al_banner", 0, "AppLovin Exchange");
    // Loads the record directly, because the adapter's forced load would skip this unshown banner.
    // This is request number 2.
    first(*adapter).load(true);
    // The failure reaches the app before the clock moves: its retry is due 30 s from now.
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("al_banner"), 2u);
    adapter->loadAdWithForce(true);
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("al_banner"), 2u);
    // The record still counts as loading after the failure, and that is what keeps the forced load
    // above from asking again.
    EXPECT_TRUE(first(*adapter).isLoading && !first(*adapter).isLoaded);
    // 29.9 s pass without a retry; the last 100 ms complete the 30 s and bring request number 3.
    loop.advance(30s - 100ms);
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("al_banner"), 2u) << "no retry before R";
    loop.advance(100ms);
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("al_banner"), 3u);

    // AdMob outside the priority list starts its adapter load yet makes no request.
    auto adMob = AdMobBanner::make(*manager, BannerFormat::banner);
    adMob->loadAdWithForce(false);
    adMob->loadAdWithForce(true);
    waitForAdServerAnswers(loop);
    EXPECT_TRUE(adMob->isLoadStarted());
    EXPECT_EQ(requests("am_banner"), 0u);
}

TEST_F(MediatorBannerTests, AttachMovesTheBestBannerAndOnlyOnceIntoTheSameView) {
    const auto adapter = appLovin();
    adapter->loadAdWithForce(false);
    loop.runUntil([&] { return first(*adapter).isLoaded; });
    // Drops the load event, so the checks below see moves alone.
    container->told.clear();

    adapter->attachTo(*slot);
    EXPECT_EQ(first(*adapter).banner->superview(), slot);
    EXPECT_TRUE(first(*adapter).isShown);
    adapter->attachTo(*slot);
    EXPECT_EQ(container->told, Strings{"move"}) << "already there: nothing";

    adapter->untieWith(*slot);
    EXPECT_FALSE(first(*adapter).banner->superview());
    // Leaving the view does not undo isShown; the next attachTo() therefore picks this same banner
    // and counts as a second move.
    EXPECT_TRUE(first(*adapter).isShown);
    adapter->attachTo(*slot);
    EXPECT_EQ(first(*adapter).banner->superview(), slot) << "the shown banner comes back";
    EXPECT_EQ(container->told, (Strings{"move", "move"}));
    EXPECT_EQ(count(TilvLog::fullLog(), "[ADS] [Banner][AppLovin][0][0] Show\n"), 2u);
}

TEST_F(MediatorBannerTests, HeaderBidsGoWithEachMediatorsRequestTheirOwnWay) {
    // AdMob has to be in the list, or its adapter would make no request at all.
    manager->config().settings.bannerMediationPriority = {Mediator::admob, Mediator::applovin};
    AdsManagerConfig::HeaderBiddingConfig amazon;
    amazon.bannerSlot = amazonSlot;
    AdsManagerConfig::HeaderBiddingConfig smaato;
    smaato.bannerSlot = smaatoSlot;
    const AdsManagerConfig::HeaderBidding bidding{amazon, smaato};
    manager->config().mediation.appLovin->headerBidding = bidding;
    manager->config().mediation.adMob->headerBidding = bidding;

    // The first ask starts the bid loaders; nothing goes with that request.
    const auto adMob = AdMobBanner::make(*manager, BannerFormat::banner);
    adMob->loadAdWithForce(false);
    // Asking by the same slot and type gives the loader that the adapter's load has started, so
    // its bid can be watched.
    const auto amazonLoader =
        AmazonHeaderBiddingService::shared().loader(amazonSlot, BidType::banner);
    const auto smaatoLoader =
        SmaatoHeaderBiddingService::shared().loader(smaatoSlot, BidType::banner);
    loop.runUntil([&] {
        return first(*adMob).isLoaded && amazonLoader->bid.ad && smaatoLoader->bid.keywords;
    });
    EXPECT_FALSE(lastRequest("am_banner").contains("keywords"));
    loop.runUntilIdle();
    // Forgets what was reported so far, so the list checked at the end starts with the reload
    // below.
    events.clear();

    first(*adMob).load(true);
    loop.runUntil([&] { return first(*adMob).isLoaded; });
    EXPECT_EQ(lastRequest("am_banner").at("keywords"), "smt=2") << "Smaato's keywords";

    // The loaders belong to the shared services, not to an adapter, so AppLovin's very first
    // request can already carry the bids fetched for AdMob.
    const auto appLovin = AppLovinBanner::make(*manager, BannerFormat::banner);
    appLovin->loadAdWithForce(false);
    loop.runUntil([&] { return first(*appLovin).isLoaded; });
    EXPECT_FALSE(lastRequest("al_banner").contains("keywords")) << "AppLovin uses no keywords";
    // The record holds a plain view; the cast is right for AppLovin's adapter, whose banners are
    // this AdView type.
    const auto& view = static_cast<sys::sdk::ads::mediation::AdView&>(*first(*appLovin).banner);
    EXPECT_TRUE(view.localExtraParameters().contains("amazon_ad_response"));
    EXPECT_TRUE(view.localExtraParameters().contains("price")) << "Smaato's extras";
    // Two pairs: one from AdMob's reload and one from AppLovin's load, each with Amazon before
    // Smaato.
    EXPECT_EQ(events, (Strings{"impression amazon unknown", "impression smaato unknown",
                               "impression amazon unknown", "impression smaato unknown"}));
}

} // namespace
} // namespace tilvane
