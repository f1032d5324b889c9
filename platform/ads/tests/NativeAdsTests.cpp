/*
 * Drives the AdMob native ad object and the AppLovin native ad view against the fixture's ad
 * server. Each test builds its object from the fixture's manager, then runs the fixture's loop
 * until a request count, a recorder or a report list reaches the awaited state. The recorders note
 * delegate calls, while events, reports and request counts come from the fixture. Retry timing is
 * checked by advancing the loop by set amounts.
 */
#include "platform/ads/AdMobNativeAd.hpp"
#include "platform/ads/AppLovinNativeAdView.hpp"
#include "platform/ads/tests/AdServerAnswers.hpp"
#include "platform/ads/tests/AdServerFixture.hpp"
#include "platform/device/TilvLog.hpp"

namespace tilvane {
namespace {

using namespace tilvane::testing;

// Records the size of every list the native ad hands over.
class BatchRecorder : public AdMobNativeAdDelegate {
public:
    void adMobNativeAdDidUpdate(AdMobNativeAd&, const AdMobNativeAds& ads) override {
        sizes.push_back(ads.size());
    }
    std::vector<std::size_t> sizes;
};

class LoadRecorder : public AppLovinNativeAdViewDelegate {
public:
    void didLoadAd(AppLovinNativeAdView&) override { ++loaded; }
    int loaded = 0;
};

using NativeAdsTests = AdServerFixture;

TEST_F(NativeAdsTests, AdMobFirstBatchArrivesAdByAdLaterBatchesInOneStep) {
    const auto delegate = std::make_shared<BatchRecorder>();
    auto made = AdMobNativeAd::make(*manager, 3, root, delegate);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<AdMobNativeAd>>(made));
    const auto nativeAd = std::get<std::shared_ptr<AdMobNativeAd>>(made);
    // The buffer gaining a value marks the end of the first batch; by then three ads have caused
    // three updates.
    loop.runUntil([&] { return nativeAd->adsBuffer().has_value(); });
    EXPECT_EQ(delegate->sizes, (std::vector<std::size_t>{1, 2, 3}));
    // Kept so that an ad of the first batch can still be shown after two reloads have replaced the
    // list.
    const AdMobNativeAds first = nativeAd->ads();

    nativeAd->reload();
    nativeAd->reload(); // ignored while the batch loads
    loop.runUntil([&] { return delegate->sizes.size() == 4; });
    loop.runUntilIdle();
    EXPECT_EQ(delegate->sizes.back(), 3u);
    // Three requests for the first batch plus three for the reload; a second reload that was not
    // ignored would make nine.
    EXPECT_EQ(requests("admob_native"), 6u);
    EXPECT_NE(nativeAd->ads(), first) << "the new batch replaced the list";
    EXPECT_TRUE(nativeAd->adsBuffer() && nativeAd->adsBuffer()->empty());

    emptyUnit("admob_native", "native");
    nativeAd->reload();
    loop.runUntil([&] { return delegate->sizes.size() == 5; });
    EXPECT_EQ(delegate->sizes.back(), 0u) << "a batch without ads empties the list";

    // Showing an ad of the first batch on screen reports its impression and revenue.
    first[0]->recordImpression();
    // The repeated call must add nothing: even once the loop is idle, one impression and one
    // revenue report are expected in all.
    first[0]->recordImpression();
    loop.runUntil([&] { return reports.size() == 2; });
    loop.runUntilIdle();
    EXPECT_EQ(events, (Strings{"impression", "revenue"}));
    EXPECT_EQ(reports[0].mediatorName, "admob");
    EXPECT_EQ(reports[0].adFormat, "native");
    EXPECT_EQ(reports[0].networkName, "GADMAdapterTest");
    EXPECT_EQ(reports[1].revenue, 0.004);
}

TEST_F(NativeAdsTests, AdMobFailureIsLoggedAndAMissingUnitMakesNoObject) {
    putUnit("admob_native", {{"format", "native"},
                             {"error_rate", 1},
                             {"error_code", 3},
                             {"error_message", "Internal failure"},
                             {"creatives", nlohmann::json::array()}});
    TilvLogSettings::setIsEnabled(true);
    const auto delegate = std::make_shared<BatchRecorder>();
    const auto nativeAd =
        std::get<std::shared_ptr<AdMobNativeAd>>(AdMobNativeAd::make(*manager, 2, root, delegate));
    loop.runUntil([&] { return requests("admob_native") == 1; });
    loop.runUntil([&] {
        return TilvLog::fullLog().find("[ADS] AdMob Native error: Internal failure") !=
               std::string::npos;
    });
    TilvLogSettings::setIsEnabled(false);
    // Ten seconds is twice the retry delay of the AppLovin view, so a retry of that kind would
    // show up as a second request.
    loop.advance(std::chrono::seconds(10));
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("admob_native"), 1u) << "no retry";
    EXPECT_TRUE(delegate->sizes.empty());

    // make reads the manager's config at the time of the call, so the same call that gave an
    // object above now returns the message alternative.
    manager->config().mediation.adMob->adUnits.native.reset();
    const auto refused = AdMobNativeAd::make(*manager, 2, root, delegate);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_EQ(std::get<std::string>(refused), "nativeAdUnitId for AdMobNativeAd is missing");
}

TEST_F(NativeAdsTests, AppLovinViewLoadsInAHierarchyAndStartsAfreshAfterLeavingIt) {
    const auto view =
        sys::ui::make<AppLovinNativeAdView>(*manager, sys::ui::Rect{{0, 0}, {300, 250}});
    const auto delegate = std::make_shared<LoadRecorder>();
    view->setDelegate(delegate);
    view->reload();
    EXPECT_FALSE(view->nativeAdLoader()) << "nothing loads outside a hierarchy";

    root->view()->addSubview(view);
    const auto firstLoader = view->nativeAdLoader();
    ASSERT_TRUE(firstLoader);
    loop.runUntil([&] { return delegate->loaded == 1 && reports.size() == 2; });
    EXPECT_TRUE(view->isReady());
    ASSERT_TRUE(view->nativeAdView());
    EXPECT_EQ(view->nativeAdView()->superview(), view);
    view->layoutIfNeeded();
    EXPECT_EQ(view->nativeAdView()->frame(), view->bounds());
    EXPECT_EQ(events, (Strings{"impression", "revenue"}));
    EXPECT_EQ(reports[0].mediatorName, "applovin");
    EXPECT_EQ(reports[0].adFormat, "native");

    view->reload();
    EXPECT_FALSE(view->isReady());
    // After reload the view is not ready but still hands out the old ad, which is destroyed by the
    // time the next one has loaded.
    const auto firstAd = view->nativeAd();
    loop.runUntil([&] { return delegate->loaded == 2; });
    EXPECT_TRUE(firstAd->isDestroyed()) << "the replaced ad is destroyed";

    const auto shown = view->nativeAd();
    view->removeFromSuperview();
    EXPECT_TRUE(shown->isDestroyed());
    EXPECT_FALSE(view->nativeAd() || view->nativeAdView() || view->nativeAdLoader());

    root->view()->addSubview(view);
    EXPECT_NE(view->nativeAdLoader(), firstLoader) << "a new loader";
    loop.runUntil([&] { return delegate->loaded == 3; });
    // One request each for the first attach, the reload and the second attach; the reload before
    // the first attach sent none.
    EXPECT_EQ(requests("native"), 3u);
}

TEST_F(NativeAdsTests, AppLovinFailedLoadsRetryEveryFiveSeconds) {
    emptyUnit("native", "native");
    const auto view =
        sys::ui::make<AppLovinNativeAdView>(*manager, sys::ui::Rect{{0, 0}, {300, 250}});
    root->view()->addSubview(view);
    loop.runUntil([&] { return requests("native") == 1; });
    waitForAdServerAnswers(loop);
    // The empty answer is awaited before time moves, so the retry delay is already running. 4900
    // ms brings no request, and the next 100 ms completes the 5000 ms.
    loop.advance(std::chrono::milliseconds(4900));
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("native"), 1u);
    loop.advance(std::chrono::milliseconds(100));
    waitForAdServerAnswers(loop);
    EXPECT_EQ(requests("native"), 2u);
    EXPECT_FALSE(view->isReady());
}

} // namespace
} // namespace tilvane
