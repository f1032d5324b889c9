// The second ad SDK's full-screen ads: interstitial, app-open and rewarded. One load is one
// request to the ad server; a loaded ad is presented once from a view controller, with its
// creative and a close button. Every event arrives on the main loop: will present, impression
// (reported to the server, followed by the paid event with the server's values), click
// (reported), dismissed, and failed to present. A rewarded ad gives its reward when a countdown
// on the main loop's clock ends while the ad is still on screen.
#pragma once

#include "system/sdk/ads/mobileads/MobileAds.hpp"
#include "system/sdk/ads/mobileads/Request.hpp"
#include "system/ui/ViewController.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sys::sdk::ads::mobileads {

class FullScreenAd;

class FullScreenContentDelegate {
public:
    virtual ~FullScreenContentDelegate() = default;
    virtual void adWillPresentFullScreenContent(FullScreenAd&) {}
    virtual void adDidDismissFullScreenContent(FullScreenAd&) {}
    virtual void adDidFailToPresentFullScreenContent(FullScreenAd&, const AdError&) {}
    virtual void adDidRecordImpression(FullScreenAd&) {}
    virtual void adDidRecordClick(FullScreenAd&) {}
};

struct AdReward {
    std::string type;
    double amount = 0;
};

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    enum class Kind { interstitial, appOpen, rewarded };
    // The loaded ad, or nothing and the error.
    using LoadCompletion =
        std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;

    static constexpr std::chrono::seconds rewardCountdown{5};
    static constexpr int alreadyPresentedCode = 18;
    static constexpr int noPresenterCode = 19;

    // One request to the ad server; the completion runs on the main loop.
    static void load(Kind kind, const std::string& adUnitID, const Request& request,
                     LoadCompletion completion);

    FullScreenAd(Kind kind, ServedAd served);

    Kind kind() const { return kind_; }
    const std::string& adUnitID() const { return served_.unit; }
    const ResponseInfo& responseInfo() const { return responseInfo_; }
    void setFullScreenContentDelegate(std::weak_ptr<FullScreenContentDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setPaidEventHandler(std::function<void(const AdValue&)> handler) {
        paidEventHandler_ = std::move(handler);
    }
    // What a rewarded ad gives.
    const AdReward& adReward() const { return reward_; }

    // Presents the ad over `from`; a second presentation, or none without a controller, fails
    // to present. `userDidEarnReward` (rewarded ads) runs when the countdown ends on screen.
    void present(const std::shared_ptr<ui::ViewController>& from,
                 std::function<void()> userDidEarnReward = {});

private:
    void tell(std::function<void(FullScreenContentDelegate&, FullScreenAd&)> event);
    void appeared(std::function<void()> userDidEarnReward);

    const Kind kind_;
    const ServedAd served_;
    const ResponseInfo responseInfo_;
    const AdReward reward_;
    std::weak_ptr<FullScreenContentDelegate> delegate_;
    std::function<void(const AdValue&)> paidEventHandler_;
    bool presented_ = false;
    bool onScreen_ = false;
};

} // namespace sys::sdk::ads::mobileads
