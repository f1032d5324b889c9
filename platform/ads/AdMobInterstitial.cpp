/*
 * Presents the ad held by the preloading base, one show at a time: show stores a wrapper around
 * the caller's completion, and showEnded fires it to answer the caller and then tidy up.
 */
#include "platform/ads/AdMobInterstitial.hpp"

#include "platform/ads/AdsManager.hpp"

namespace tilvane {

std::shared_ptr<AdMobInterstitial> AdMobInterstitial::make(AdsManager& manager) {
    auto object = std::shared_ptr<AdMobInterstitial>(new AdMobInterstitial(manager));
    if (manager.config().settings.shouldUpdateIntertstitials) {
        object->update();
    }
    return object;
}

void AdMobInterstitial::show(const std::shared_ptr<sys::ui::ViewController>& presenter,
                             const MarketingContext& context,
                             std::function<void(bool)> completion) {
    // A set completion_ marks a show under way, so the wrapper below is stored even when the
    // caller passes no completion.
    if (!ad_ || completion_) {
        if (completion) {
            completion(false);
        }
        return;
    }
    marketingContext_ = context;
    const std::weak_ptr<AdMobInterstitial> weak =
        std::static_pointer_cast<AdMobInterstitial>(shared_from_this());
    completion_ = [weak, completion = std::move(completion)](bool shown) {
        // The caller is answered before the tidying, so a show started from inside its completion
        // still gets false.
        if (completion) {
            completion(shown);
        }
        if (const auto self = weak.lock()) {
            self->tidyAfterShow();
        }
    };
    ad_->present(presenter);
}

void AdMobInterstitial::showEnded(bool dismissed) {
    if (completion_) {
        const auto wrapper = completion_; // a copy: the wrapper empties the field
        wrapper(dismissed);
    }
}

} // namespace tilvane
