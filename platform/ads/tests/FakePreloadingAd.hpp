// A preloading object of the tests' own: readiness with its observers as the module's objects
// keep it, and a record of what the fronts asked of it.
#pragma once

#include "platform/ads/Outputs.hpp"
#include "platform/ads/PreloadingAd.hpp"

#include <string>
#include <vector>

namespace tilvane::testing {

// Base is the interface of one kind of ad. What both kinds share lives here; show() stays with the
// subclasses because its completion differs: a bool for interstitials, a reward for videos.
template <class Base>
class FakePreloadingAd : public Base {
public:
    explicit FakePreloadingAd(Mediator mediator)
        : mediator_(mediator) {}

    bool isReady() const override { return ready_; }
    void setIsReady(bool ready) override {
        if (ready == ready_) {
            return;
        }
        // Stored before the observers are told, so one that calls isReady() while being told reads
        // the new value.
        ready_ = ready;
        outputs_.tell(
            [&](ReadinessObserver& output) { output.readinessChanged(ready, mediator_); });
    }
    void attach(const std::shared_ptr<ReadinessObserver>& output) override { outputs_.add(output); }
    // Records the request and gives up readiness, telling the observers if it was ready. No load
    // follows: the test calls setIsReady(true) itself when an ad should count as loaded.
    void update() override {
        calls.push_back("update");
        setIsReady(false);
    }
    // Readiness is left as it was; a test that needs it gone must clear it.
    void dropAd() override { calls.push_back("dropAd"); }

    std::vector<std::string> calls;
    std::vector<std::shared_ptr<sys::ui::ViewController>> presenters;

protected:
    Mediator mediator_;
    bool ready_ = false;
    Outputs<ReadinessObserver> outputs_;
};

class FakeInterstitial : public FakePreloadingAd<PreloadingInterstitial> {
public:
    using FakePreloadingAd::FakePreloadingAd;
    void show(const std::shared_ptr<sys::ui::ViewController>& presenter, const MarketingContext&,
              std::function<void(bool)> completion) override {
        calls.push_back("show");
        presenters.push_back(presenter);
        // Completion runs before show() returns, so a test can check its result without running
        // the loop.
        completion(true);
    }
};

class FakeRewardedVideo : public FakePreloadingAd<PreloadingRewardedVideo> {
public:
    using FakePreloadingAd::FakePreloadingAd;
    void show(const std::shared_ptr<sys::ui::ViewController>& presenter, const MarketingContext&,
              RewardCompletion completion) override {
        calls.push_back("show");
        presenters.push_back(presenter);
        completion(true, "coins", 10);
    }
};

} // namespace tilvane::testing
