// The mediation SDK's native ad loader: each load is one ad server request for its unit; a
// filled ad arrives with the view the SDK renders for it (its creative), is counted as an
// impression at once and pays its revenue after that. A tap on the rendered view is a click.
// Every callback arrives on the main loop.
#pragma once

#include "system/sdk/ads/client/AdServerClient.hpp"
#include "system/sdk/ads/mediation/InterstitialAd.hpp"
#include "system/ui/View.hpp"

#include <memory>

namespace sys::sdk::ads::mediation {

class NativeAd final : public Ad {
public:
    explicit NativeAd(const ServedAd& served);
    bool isDestroyed() const { return destroyed_; }

private:
    friend class NativeAdLoader;
    bool destroyed_ = false;
};

class NativeAdDelegate {
public:
    virtual ~NativeAdDelegate() = default;
    virtual void didLoadNativeAd(std::shared_ptr<ui::View> view, std::shared_ptr<NativeAd> ad) = 0;
    virtual void didFailToLoadNativeAd(const std::string& adUnitIdentifier,
                                       const AdError& error) = 0;
    virtual void didClickNativeAd(NativeAd& ad) = 0;
};

class NativeAdLoader : public std::enable_shared_from_this<NativeAdLoader> {
public:
    explicit NativeAdLoader(std::string adUnitIdentifier)
        : adUnitIdentifier_(std::move(adUnitIdentifier)) {}

    const std::string& adUnitIdentifier() const { return adUnitIdentifier_; }
    void setNativeAdDelegate(std::weak_ptr<NativeAdDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setRevenueDelegate(std::weak_ptr<RevenueDelegate> delegate) {
        revenueDelegate_ = std::move(delegate);
    }
    void loadAd();
    // Frees the ad; it no longer reports anything.
    void destroy(NativeAd& ad) { ad.destroyed_ = true; }

private:
    void loaded(std::variant<ServedAd, AdError> result);

    const std::string adUnitIdentifier_;
    std::weak_ptr<NativeAdDelegate> delegate_;
    std::weak_ptr<RevenueDelegate> revenueDelegate_;
};

} // namespace sys::sdk::ads::mediation
