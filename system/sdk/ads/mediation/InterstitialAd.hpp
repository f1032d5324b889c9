// The mediation SDK's interstitial ad object: loads one ad for its unit from the ad server and
// shows it full screen over the key window's top controller. Every event arrives on the main
// loop; impressions and clicks are reported to the server, and revenue is paid after each
// impression with the server's values.
#pragma once

#include "system/sdk/ads/client/AdServerClient.hpp"
#include "system/sdk/ads/mediation/MediationSdk.hpp"

#include <any>
#include <memory>

namespace sys::sdk::ads::mediation {

class AdDelegate {
public:
    virtual ~AdDelegate() = default;
    virtual void didLoad(Ad& ad) = 0;
    virtual void didFailToLoad(const std::string& adUnitIdentifier, const AdError& error) = 0;
    virtual void didDisplay(Ad& ad) = 0;
    virtual void didHide(Ad& ad) = 0;
    virtual void didClick(Ad& ad) = 0;
    virtual void didFailToDisplay(Ad& ad, const AdError& error) = 0;
};

class RevenueDelegate {
public:
    virtual ~RevenueDelegate() = default;
    virtual void didPayRevenue(Ad& ad) = 0;
};

// Also the SDK's app-open ad, made with the label "APPOPEN" and the server format "app_open",
// and the base of its rewarded ad.
class InterstitialAd : public Ad, public std::enable_shared_from_this<InterstitialAd> {
public:
    explicit InterstitialAd(std::string adUnitIdentifier, std::string formatLabel = "INTER",
                            std::string serverFormat = "interstitial")
        : Ad(std::move(adUnitIdentifier), std::move(formatLabel))
        , serverFormat_(std::move(serverFormat)) {}
    ~InterstitialAd() override = default;

    void setDelegate(std::weak_ptr<AdDelegate> delegate) { delegate_ = std::move(delegate); }
    void setRevenueDelegate(std::weak_ptr<RevenueDelegate> delegate) {
        revenueDelegate_ = std::move(delegate);
    }

    // One request to the ad server; `didLoad` or `didFailToLoad` follows on the main loop.
    void load();
    bool isReady() const { return served_.has_value() && !shown_; }
    // Presents the loaded ad; `didFailToDisplay` when it is not ready or nothing can present.
    void show();

protected:
    const std::weak_ptr<AdDelegate>& delegate() const { return delegate_; }
    // On the main loop, after `didDisplay` and the revenue: the creative is on screen.
    virtual void displayed() {}
    // The close button was tapped.
    virtual void closing() {}

private:
    void loaded(std::variant<ServedAd, AdError> result);

    std::string serverFormat_;
    std::weak_ptr<AdDelegate> delegate_;
    std::weak_ptr<RevenueDelegate> revenueDelegate_;
    std::optional<ServedAd> served_;
    bool shown_ = false;
};

} // namespace sys::sdk::ads::mediation
