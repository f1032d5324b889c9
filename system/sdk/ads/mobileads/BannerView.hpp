// The second ad SDK's banner view: a fixed ad size, an ad unit, the controller that presents the
// creative full screen after a tap, a delegate for loads, failures, impressions and the
// full-screen episode, and a paid-event handler called after each impression with the server's
// values. While automatic loading is enabled and the view is inside a superview, it reloads
// itself each refresh interval. Every event arrives on the main loop.
#pragma once

#include "system/sdk/ads/client/BannerAdView.hpp"
#include "system/sdk/ads/mobileads/MobileAds.hpp"
#include "system/sdk/ads/mobileads/Request.hpp"

#include <functional>

namespace sys::sdk::ads::mobileads {

class BannerView;

class BannerViewDelegate {
public:
    virtual ~BannerViewDelegate() = default;
    virtual void bannerViewDidReceiveAd(BannerView& view) = 0;
    virtual void bannerViewDidFailToReceiveAd(BannerView& view, const AdError& error) = 0;
    virtual void bannerViewDidRecordImpression(BannerView& view) = 0;
    virtual void bannerViewWillPresentScreen(BannerView& view) = 0;
    virtual void bannerViewWillDismissScreen(BannerView& view) = 0;
    virtual void bannerViewDidDismissScreen(BannerView& view) = 0;
};

class BannerView final : public BannerAdView {
public:
    explicit BannerView(ui::Size adSize);

    const std::string& adUnitID() const { return adUnitID_; }
    void setAdUnitID(std::string unit) { adUnitID_ = std::move(unit); }
    void setRootViewController(std::weak_ptr<ui::ViewController> controller) {
        rootViewController_ = std::move(controller);
    }
    void setDelegate(std::weak_ptr<BannerViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setPaidEventHandler(std::function<void(const AdValue&)> handler) {
        paidEventHandler_ = std::move(handler);
    }
    bool isAutoloadEnabled() const { return autoRefresh(); }
    void setAutoloadEnabled(bool enabled) { setAutoRefresh(enabled); }
    // Who filled the ad on show.
    std::optional<ResponseInfo> responseInfo() const;

    // One request for the unit with the request's keywords and text extras.
    void load(const Request& request);

private:
    void adLoaded(const ServedAd& ad) override;
    void adFailed(const AdError& error) override;
    void adImpression(const ServedAd& ad) override;
    std::shared_ptr<ui::ViewController> contentPresenter() override;
    void contentWillPresent() override;
    void contentWillDismiss() override;
    void contentDidDismiss() override;
    template <class Event>
    void tell(Event event);

    std::string adUnitID_;
    std::weak_ptr<ui::ViewController> rootViewController_;
    std::weak_ptr<BannerViewDelegate> delegate_;
    std::function<void(const AdValue&)> paidEventHandler_;
};

} // namespace sys::sdk::ads::mobileads
