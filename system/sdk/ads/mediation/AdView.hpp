// The mediation SDK's banner ad view: one view per ad unit in a banner, leaderboard or medium
// rectangle format, loaded on request (its extra parameters go with the request), refreshing by
// itself while automatic refresh is started. Loads, failures, clicks, the expansion of a tapped
// banner to full screen and its collapse reach its delegate; revenue is paid after each
// impression. Every event arrives on the main loop.
#pragma once

#include "system/sdk/ads/client/BannerAdView.hpp"
#include "system/sdk/ads/mediation/InterstitialAd.hpp"
#include "system/sdk/ads/mediation/MediationSdk.hpp"

namespace sys::sdk::ads::mediation {

enum class AdFormat { banner, leader, mrec };

// The size the SDK gives a format: 320 × 50, 728 × 90, 300 × 250.
ui::Size adaptiveSize(AdFormat format);

class AdViewDelegate {
public:
    virtual ~AdViewDelegate() = default;
    virtual void didLoad(Ad& ad) = 0;
    virtual void didFailToLoad(const std::string& adUnitIdentifier, const AdError& error) = 0;
    virtual void didClick(Ad& ad) = 0;
    virtual void didExpand(Ad& ad) = 0;
    virtual void didCollapse(Ad& ad) = 0;
    virtual void didFailToDisplay(Ad& ad, const AdError& error) = 0;
};

class AdView final : public BannerAdView, public Ad {
public:
    AdView(std::string adUnitIdentifier, AdFormat format);

    AdFormat format() const { return format_; }
    void setDelegate(std::weak_ptr<AdViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void setRevenueDelegate(std::weak_ptr<RevenueDelegate> delegate) {
        revenueDelegate_ = std::move(delegate);
    }

    // One request with the view's extra parameters.
    void loadAd();
    void startAutoRefresh() { setAutoRefresh(true); }
    void stopAutoRefresh() { setAutoRefresh(false); }
    bool isAutoRefreshing() const { return autoRefresh(); }

private:
    void adLoaded(const ServedAd& ad) override;
    void adFailed(const AdError& error) override;
    void adImpression(const ServedAd& ad) override;
    void adClicked(const ServedAd& ad) override;
    std::shared_ptr<ui::ViewController> contentPresenter() override;
    void contentUnpresentable() override;
    void contentWillPresent() override;
    void contentDidDismiss() override;
    template <class Event>
    void tell(Event event);

    const AdFormat format_;
    std::weak_ptr<AdViewDelegate> delegate_;
    std::weak_ptr<RevenueDelegate> revenueDelegate_;
};

} // namespace sys::sdk::ads::mediation
