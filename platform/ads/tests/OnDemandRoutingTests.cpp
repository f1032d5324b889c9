/*
 * Checks how the ads manager routes app-open and instant-interstitial requests to a mediator, and
 * how each request ends. A show call gives two results: its return value says whether the request
 * was routed, and a completion block later receives whether an ad was shown. The tests set the
 * priority list directly in the manager's config before a call, collect the completion answers in
 * a vector, and run the loop until these arrive.
 */
#include "platform/ads/tests/AdServerFixture.hpp"

#include <algorithm>
#include <tuple>

namespace tilvane {
namespace {

using namespace tilvane::testing;
using List = std::vector<Mediator>;

class OnDemandRoutingTests : public AdServerFixture {
protected:
    void runBoth() {
        // AppLovin alone is listed, so the ready interstitial awaited here is AppLovin's. The
        // events and reports of this start-up are then dropped, and the tests compare only their
        // own.
        manager->config().settings.interstitialMediationPriority = {Mediator::applovin};
        runModule([&] { return manager->interstitial().isReady(); });
        events.clear();
        reports.clear();
    }
    // Routes an app-open request with a presenter block that counts its calls.
    bool routeAppOpen(const List& priority, std::function<bool()> shouldContinue,
                      std::vector<bool>& answers) {
        manager->config().settings.interstitialMediationPriority = priority;
        // The returned flag and the value pushed into answers are separate: a routed request
        // returns true here and can still answer false later.
        return manager->showAppOpen(
            [this] {
                ++presenterCalls;
                return root;
            },
            {}, std::move(shouldContinue), [&answers](bool shown) { answers.push_back(shown); });
    }

    int presenterCalls = 0;
};

TEST_F(OnDemandRoutingTests, OnlyTheFirstEntryCountsAndAMissingManagerAnswersFalse) {
    std::vector<bool> answers;
    EXPECT_FALSE(routeAppOpen({Mediator::admob}, {}, answers)) << "no manager before the run";
    EXPECT_FALSE(routeAppOpen({Mediator::applovin}, {}, answers));
    runBoth();
    const auto never = [] { return false; };
    // Columns are the priority list, the expected return value, the expected presenter calls and
    // the unit that should be requested, null where nothing loads. In the third row AdMob stands
    // second and is not tried, so the request is refused.
    const std::vector<std::tuple<List, bool, int, const char*>> table{
        {{}, false, 0, nullptr},
        {{Mediator::none}, false, 0, nullptr},
        {{Mediator::smaato, Mediator::admob}, false, 0, nullptr},
        // AdMob asks the presenter even though only AppLovin holds a ready interstitial.
        {{Mediator::admob, Mediator::applovin}, true, 1, "admob_app_open"},
        {{Mediator::applovin, Mediator::admob}, true, 0, "app_open"},
    };
    for (const auto& [priority, routed, asked, unit] : table) {
        presenterCalls = 0;
        // Request counts add up across rows, so each row is measured against its own starting
        // count.
        const std::size_t before = unit ? requests(unit) : 0;
        answers.clear();
        EXPECT_EQ(routeAppOpen(priority, never, answers), routed);
        EXPECT_EQ(presenterCalls, asked);
        if (unit) {
            loop.runUntil([&] { return !answers.empty(); });
            EXPECT_EQ(answers, std::vector<bool>{false}) << "withdrawn after the load";
            EXPECT_EQ(requests(unit), before + 1) << unit;
        } else {
            loop.runUntilIdle();
            EXPECT_TRUE(answers.empty()) << "a false answer never calls back";
        }
    }
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(OnDemandRoutingTests, AppOpenShownAndClosedThenItsObjectIsReleased) {
    runBoth();
    // AppLovin's app-open ad reports its revenue but no impression.
    const std::vector<std::tuple<Mediator, int, Strings>> table{
        {Mediator::admob, 1, {"pause", "impression", "revenue", "resume"}},
        {Mediator::applovin, 0, {"pause", "revenue", "resume"}},
    };
    for (const auto& [mediator, asked, expected] : table) {
        SCOPED_TRACE(mediatorText(mediator));
        events.clear();
        reports.clear();
        presenterCalls = 0;
        std::vector<bool> answers;
        int continued = 0;
        ASSERT_TRUE(routeAppOpen(
            {mediator},
            [&] {
                ++continued;
                return true;
            },
            answers));
        // Held weakly so that the test does not keep the request object alive itself; the void
        // type lets one variable watch the objects of either mediator.
        std::weak_ptr<void> request = mediator == Mediator::admob
                                          ? std::weak_ptr<void>(manager->adMob()->appOpen())
                                          : std::weak_ptr<void>(manager->appLovin()->appOpen());
        ASSERT_FALSE(request.expired());
        presentedAd();
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports[0].adFormat, mediator == Mediator::admob ? "app_open" : "APPOPEN")
            << "the impression's format, or the mediation SDK's label in its revenue payload";
        tapClose();
        loop.runUntil([&] { return !answers.empty(); });
        loop.runUntilIdle();
        EXPECT_EQ(answers, std::vector<bool>{true});
        EXPECT_EQ(continued, 1);
        EXPECT_EQ(presenterCalls, asked);
        EXPECT_EQ(events, expected);
        EXPECT_TRUE(request.expired()) << "released after its completion";
    }
}

TEST_F(OnDemandRoutingTests, AMissingAdMobUnitAnswersFalseInsideTheCallWithoutALoad) {
    runBoth();
    manager->config().mediation.adMob->adUnits.instantInterstitial.reset();
    manager->config().settings.interstitialMediationPriority = {Mediator::admob};
    std::vector<bool> answers;
    // True only means that the request was routed. The answer false is checked before the loop
    // runs again, which proves that the block was called before showInstantInter returned.
    EXPECT_TRUE(manager->showInstantInter({}, {}, {}, [&](bool r) { answers.push_back(r); }));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(manager->adMob()->instantInterstitial());
    const std::size_t before = requests("admob_interstitial");
    loop.runUntilIdle();
    EXPECT_EQ(requests("admob_interstitial"), before);
}

TEST_F(OnDemandRoutingTests, OverlappingRequestsEachAnswerTheirCallerOnce) {
    runBoth();
    for (const Mediator mediator : {Mediator::admob, Mediator::applovin}) {
        manager->config().settings.interstitialMediationPriority = {mediator};
        std::vector<int> answered;
        // Both requests are made before the loop runs, so the second starts while the first is
        // still pending.
        for (int caller = 0; caller < 2; ++caller) {
            ASSERT_TRUE(manager->showInstantInter(
                {}, {}, [] { return false; },
                [&answered, caller](bool) { answered.push_back(caller); }));
        }
        loop.runUntil([&] { return answered.size() == 2; });
        // Running on to idle lets a surplus answer show up: a caller answered twice would leave
        // three entries instead of two. Sorting then removes the order of the answers, which is
        // not part of the rule.
        loop.runUntilIdle();
        std::ranges::sort(answered);
        EXPECT_EQ(answered, (std::vector<int>{0, 1})) << mediatorText(mediator);
        EXPECT_FALSE(manager->adMob()->instantInterstitial());
        EXPECT_FALSE(manager->appLovin()->instantInterstitial());
    }
}

} // namespace
} // namespace tilvane
