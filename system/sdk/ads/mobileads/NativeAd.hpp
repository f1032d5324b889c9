// The second ad SDK's native ads: an ad loader that loads a batch of native ads for a unit, one
// ad server request per ad, and hands each filled ad to its delegate as it arrives, then tells
// it that the batch has finished. The host renders the ads; showing one on screen records its
// impression (reported to the server and followed by the paid event). Every callback arrives on
// the main loop.
#pragma once

#include "system/sdk/ads/mobileads/MobileAds.hpp"
#include "system/sdk/ads/mobileads/Request.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>

namespace sys::sdk::ads::mobileads {

class NativeAd;

class NativeAdDelegate {
public:
    virtual ~NativeAdDelegate() = default;
    virtual void nativeAdDidRecordImpression(NativeAd&) {}
    virtual void nativeAdDidRecordClick(NativeAd&) {}
};

class NativeAd : public std::enable_shared_from_this<NativeAd> {
public:
    explicit NativeAd(ServedAd served);

    const std::string& adUnitID() const { return served_.unit; }
    const ResponseInfo& responseInfo() const { return responseInfo_; }
    const std::shared_ptr<const ui::Image>& image() const { return served_.creative; }
    void setDelegate(std::weak_ptr<NativeAdDelegate> delegate) { delegate_ = std::move(delegate); }
    void setPaidEventHandler(std::function<void(const AdValue&)> handler) {
        paidEventHandler_ = std::move(handler);
    }

    // What the SDK's native ad view does when the host's rendering of the ad comes on screen:
    // the first call records the impression; later calls do nothing.
    void recordImpression();
    // A tap on the host's rendering.
    void recordClick();

private:
    const ServedAd served_;
    const ResponseInfo responseInfo_;
    std::weak_ptr<NativeAdDelegate> delegate_;
    std::function<void(const AdValue&)> paidEventHandler_;
    bool impressionRecorded_ = false;
};

class AdLoader;

class AdLoaderDelegate {
public:
    virtual ~AdLoaderDelegate() = default;
    virtual void adLoaderDidReceiveNativeAd(AdLoader& loader, std::shared_ptr<NativeAd> ad) = 0;
    virtual void adLoaderDidFailToReceiveAd(AdLoader& loader, const AdError& error) = 0;
    virtual void adLoaderDidFinishLoading(AdLoader& loader) = 0;
};

struct MultipleAdsAdLoaderOptions {
    int numberOfAds = 1;
};

class AdLoader : public std::enable_shared_from_this<AdLoader> {
public:
    AdLoader(std::string adUnitID, std::weak_ptr<ui::ViewController> rootViewController,
             MultipleAdsAdLoaderOptions options);

    void setDelegate(std::weak_ptr<AdLoaderDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& adUnitID() const { return adUnitID_; }
    // Where the ads' click-throughs present.
    std::shared_ptr<ui::ViewController> rootViewController() const {
        return rootViewController_.lock();
    }
    bool isLoading() const { return isLoading_; }

    // Loads a batch: the ads one after another; an unfilled ad is skipped. A failure other than
    // no fill ends the batch with `adLoaderDidFailToReceiveAd`; otherwise it ends with
    // `adLoaderDidFinishLoading`. A load while a batch runs is ignored.
    void load(const Request& request);

private:
    void loadNext(std::shared_ptr<const AdRequest> request, int remaining);

    const std::string adUnitID_;
    const std::weak_ptr<ui::ViewController> rootViewController_;
    const MultipleAdsAdLoaderOptions options_;
    std::weak_ptr<AdLoaderDelegate> delegate_;
    bool isLoading_ = false;
};

} // namespace sys::sdk::ads::mobileads
