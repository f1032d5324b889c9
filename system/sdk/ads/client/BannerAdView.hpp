// The banner view both SDK stand-ins build on: it loads one ad of its unit from the ad server,
// draws the creative across its bounds, reports the impression once a fresh creative is inside a
// superview, reports a tap as a click and opens the creative full screen over a presenter, and,
// while automatic refresh is on, loads the next ad each refresh interval, also after a failure.
// Every event arrives on the main loop; the creative is decoded off it.
#pragma once

#include "system/runtime/Timer.hpp"
#include "system/sdk/ads/client/AdServerClient.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/View.hpp"
#include "system/ui/ViewController.hpp"

#include <optional>
#include <string>

namespace sys::sdk::ads {

class BannerAdView : public ui::View {
public:
    // The automatic refresh interval of every banner view: 30 seconds until a test sets it.
    static MainLoop::Duration refreshInterval();
    static void setRefreshInterval(MainLoop::Duration interval);

    BannerAdView(std::string serverFormat, ui::Size adSize);
    ~BannerAdView() override;
    void didInit() override;

    ui::Size adSize() const { return adSize_; }
    // The ad on show, when one has loaded.
    const std::optional<ServedAd>& served() const { return served_; }
    bool isLoading() const { return loading_; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;

protected:
    // One request for the unit; the result comes to `adLoaded` or `adFailed` on the main loop.
    // A request started meanwhile replaces it: the older answer is dropped.
    void startLoad(AdRequest request);
    // Automatic refresh: on, the last request is made again one interval after each result.
    void setAutoRefresh(bool on);
    bool autoRefresh() const { return autoRefresh_; }

    virtual void adLoaded(const ServedAd& ad) = 0;
    virtual void adFailed(const AdError& error) = 0;
    // The fresh creative is inside a superview; the server has been told.
    virtual void adImpression(const ServedAd& ad) = 0;
    virtual void adClicked(const ServedAd&) {}
    // Who presents the creative full screen after a tap; nothing keeps the tap a click only.
    virtual std::shared_ptr<ui::ViewController> contentPresenter() { return nullptr; }
    // A tap found no presenter for the full-screen creative.
    virtual void contentUnpresentable() {}
    virtual void contentWillPresent() {}
    virtual void contentWillDismiss() {}
    virtual void contentDidDismiss() {}

private:
    void loaded(std::uint64_t request, std::variant<ServedAd, AdError> result);
    void reportImpressionIfShown();
    void scheduleRefresh();
    void tapped();

    const std::string serverFormat_;
    const ui::Size adSize_;
    std::shared_ptr<ui::ImageView> creative_;
    std::optional<AdRequest> lastRequest_;
    std::optional<ServedAd> served_;
    std::uint64_t request_ = 0;
    bool loading_ = false;
    bool impressionPending_ = false;
    bool autoRefresh_ = false;
    Timer refresh_;
    MainLoop* refreshLoop_ = nullptr;
};

} // namespace sys::sdk::ads
