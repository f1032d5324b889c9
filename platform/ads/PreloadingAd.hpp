// What the fronts and the start-up use of a mediator's preloading full-screen object (one per
// mediator and format, owned by its mediator manager): readiness with its observers, a fresh
// load, dropping the held ad, and the show.
#pragma once

#include "platform/config/AdsModule.hpp"
#include "system/ui/ViewController.hpp"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tilvane {

using MarketingContext = std::optional<std::map<std::string, std::any>>;

// Told every change of a preloading object's readiness, with the object's mediator.
class ReadinessObserver {
public:
    virtual ~ReadinessObserver() = default;
    virtual void readinessChanged(bool ready, Mediator mediator) = 0;
};

class PreloadingAd {
public:
    virtual ~PreloadingAd() = default;
    virtual bool isReady() const = 0;
    // A change tells every observer (ready, this object's mediator).
    virtual void setIsReady(bool ready) = 0;
    virtual void attach(const std::shared_ptr<ReadinessObserver>& output) = 0;
    // Drops readiness and requests a fresh ad.
    virtual void update() = 0;
    // Empties the ad field.
    virtual void dropAd() = 0;
};

class PreloadingInterstitial : public PreloadingAd {
public:
    // `presenter` is given to the second ad SDK's object only. The completion gets true when
    // the ad was shown and closed.
    virtual void show(const std::shared_ptr<sys::ui::ViewController>& presenter,
                      const MarketingContext& context, std::function<void(bool)> completion) = 0;
};

// Rewarded: whether a reward was earned, the reward's type or label, its amount.
using RewardCompletion = std::function<void(bool, std::optional<std::string>, double)>;

class PreloadingRewardedVideo : public PreloadingAd {
public:
    virtual void show(const std::shared_ptr<sys::ui::ViewController>& presenter,
                      const MarketingContext& context, RewardCompletion completion) = 0;
};

} // namespace tilvane
