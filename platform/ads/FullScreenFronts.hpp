// The interstitial and rewarded-video fronts: one readiness flag per format over the two
// mediators' preloading objects, the outputs told when it changes, the show through the first
// ready mediator of the format's priority list, and the switches of preloading. The ads manager
// makes one of each and keeps them for the process; everything runs on the main thread.
#pragma once

#include "platform/ads/Outputs.hpp"
#include "platform/ads/PreloadingAd.hpp"

namespace tilvane {

class AdsManager;

// A host object told each change of a front's readiness.
class FrontOutput {
public:
    virtual ~FrontOutput() = default;
    virtual void readinessChanged(bool ready) = 0;
};

// What differs between the two formats.
struct InterstitialFormat {
    using Object = PreloadingInterstitial;
    static std::vector<Mediator>& priority(AdsManagerConfig::Settings& s) {
        return s.interstitialMediationPriority;
    }
    static bool& preloadFlag(AdsManagerConfig::Settings& s) { return s.shouldUpdateIntertstitials; }
};
struct RewardedVideoFormat {
    using Object = PreloadingRewardedVideo;
    static std::vector<Mediator>& priority(AdsManagerConfig::Settings& s) {
        return s.rewardedVideoMediationPriority;
    }
    static bool& preloadFlag(AdsManagerConfig::Settings& s) { return s.shouldUpdateRewardedVideos; }
};

template <class Format>
class FullScreenFront : public ReadinessObserver {
public:
    using Object = typename Format::Object;

    explicit FullScreenFront(AdsManager& manager)
        : manager_(manager) {}

    bool isReady() const { return isReady_; }
    // A change tells every output.
    void setIsReady(bool ready);
    // Adds the output unless it is a member; it is not told the current value.
    void attach(const std::shared_ptr<FrontOutput>& output) { outputs_.add(output); }

    // Preloading on: sets the format's flag and asks both mediators' objects for a fresh ad.
    void startUpdating();
    // Drops both mediators' ads; a mediator that was ready tells its observers it no longer is.
    void invalidate();
    // Preloading off, then `invalidate`.
    void invalidateAndStop();

    // The readiness rule, on every change a mediator object reports (both values ignored).
    void readinessChanged(bool ready, Mediator mediator) override;
    // The same rule, applied by the start-up after each mediator start.
    void updateReadiness();

protected:
    // The object of `mediator` when its manager exists and has one.
    std::shared_ptr<Object> object(Mediator mediator) const;
    // The first entry of the priority list whose object is ready, with that object.
    std::pair<Mediator, std::shared_ptr<Object>> firstReady() const;
    AdsManagerConfig::Settings& settings() const;

    AdsManager& manager_;

private:
    bool isReady_ = false;
    Outputs<FrontOutput> outputs_;
};

class Interstitial : public FullScreenFront<InterstitialFormat> {
public:
    using FullScreenFront::FullScreenFront;
    // Shows through the first ready mediator of the priority list (the front's own flag is not
    // consulted) and answers true; with none, the completion gets false and the answer is false.
    bool show(const std::shared_ptr<sys::ui::ViewController>& presenter,
              const MarketingContext& context, std::function<void(bool)> completion);
};

class RewardedVideo : public FullScreenFront<RewardedVideoFormat> {
public:
    using FullScreenFront::FullScreenFront;
    // When the front is not ready, or no mediator of the list is, the completion gets
    // (false, nothing, 0) at once; otherwise the first ready mediator shows.
    void show(const std::shared_ptr<sys::ui::ViewController>& presenter,
              const MarketingContext& context, RewardCompletion completion);
};

} // namespace tilvane
