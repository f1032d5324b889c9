// A view that shows one native ad of the mediation SDK across its whole area. Placed in a view
// hierarchy it makes a loader for the AppLovin native unit and loads; a loaded ad replaces the
// one shown (which the loader destroys), is reported as an impression and makes the view ready,
// which tells the delegate. A failed load is retried every 5 seconds on the main loop while the
// view exists. Taken out of its hierarchy it destroys its ad and drops its loader.
#pragma once

#include "system/sdk/ads/mediation/NativeAdLoader.hpp"
#include "system/ui/View.hpp"

#include <chrono>

namespace tilvane {

class AdsManager;
class AppLovinNativeAdView;

class AppLovinNativeAdViewDelegate {
public:
    virtual ~AppLovinNativeAdViewDelegate() = default;
    virtual void didLoadAd(AppLovinNativeAdView& view) = 0;
};

class AppLovinNativeAdView final : public sys::ui::View,
                                   public sys::sdk::ads::mediation::NativeAdDelegate,
                                   public sys::sdk::ads::mediation::RevenueDelegate {
public:
    static constexpr std::chrono::milliseconds retryDelay{5000};

    AppLovinNativeAdView(AdsManager& manager, sys::ui::Rect frame)
        : View(frame)
        , manager_(manager) {}

    const std::shared_ptr<sys::sdk::ads::mediation::NativeAdLoader>& nativeAdLoader() const {
        return nativeAdLoader_;
    }
    const std::shared_ptr<sys::ui::View>& nativeAdView() const { return nativeAdView_; }
    // The previous view leaves; a new one fills this view.
    void setNativeAdView(std::shared_ptr<sys::ui::View> view);
    void setDelegate(std::weak_ptr<AppLovinNativeAdViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    bool isReady() const { return isReady_; }
    // True tells the delegate; false tells nobody.
    void setIsReady(bool ready);
    const std::shared_ptr<sys::sdk::ads::mediation::NativeAd>& nativeAd() const {
        return nativeAd_;
    }
    // Replacing a held ad asks the loader to destroy it.
    void setNativeAd(std::shared_ptr<sys::sdk::ads::mediation::NativeAd> ad);

    // Loads a new ad with the existing loader; nothing without one.
    void reload();

    void didMoveToSuperview() override;

    void didLoadNativeAd(std::shared_ptr<sys::ui::View> view,
                         std::shared_ptr<sys::sdk::ads::mediation::NativeAd> ad) override;
    void didFailToLoadNativeAd(const std::string& adUnitIdentifier,
                               const sys::sdk::ads::AdError& error) override;
    void didClickNativeAd(sys::sdk::ads::mediation::NativeAd&) override {}
    void didPayRevenue(sys::sdk::ads::mediation::Ad& ad) override;

private:
    AdsManager& manager_;
    std::shared_ptr<sys::sdk::ads::mediation::NativeAdLoader> nativeAdLoader_;
    std::shared_ptr<sys::ui::View> nativeAdView_;
    std::weak_ptr<AppLovinNativeAdViewDelegate> delegate_;
    bool isReady_ = false;
    std::shared_ptr<sys::sdk::ads::mediation::NativeAd> nativeAd_;
};

} // namespace tilvane
