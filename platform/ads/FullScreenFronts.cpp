/*
 * Turns the state of two mediators' preloaded ads into one readiness flag per format and shows the
 * ad of the one placed first. A readiness report leads to firstReady, which walks the priority
 * list afresh, and the outcome goes through setIsReady, which tells the outputs only on a change.
 * The objects are fetched from the mediator managers at each use, and the list and the preload
 * flag belong to the manager's live settings, so a changed list counts from the next walk.
 */
#include "platform/ads/FullScreenFronts.hpp"

#include "platform/ads/AdsManager.hpp"

namespace tilvane {
namespace {

template <class Object>
std::shared_ptr<Object> objectOf(const MediatorManager& manager);

// Only this specialization and the next have a body, so a further format needs its own one here,
// ahead of the first use in object().
template <>
std::shared_ptr<PreloadingInterstitial> objectOf(const MediatorManager& manager) {
    return manager.interstitial();
}

template <>
std::shared_ptr<PreloadingRewardedVideo> objectOf(const MediatorManager& manager) {
    return manager.rewardedVideo();
}

} // namespace

template <class Format>
AdsManagerConfig::Settings& FullScreenFront<Format>::settings() const {
    return manager_.config().settings;
}

template <class Format>
void FullScreenFront<Format>::setIsReady(bool ready) {
    if (ready == isReady_) {
        return;
    }
    // Stored before the outputs hear of it, so one that asks isReady() in its callback gets the
    // new value.
    isReady_ = ready;
    outputs_.tell([ready](FrontOutput& output) { output.readinessChanged(ready); });
}

template <class Format>
std::shared_ptr<typename Format::Object> FullScreenFront<Format>::object(Mediator mediator) const {
    const MediatorManager* manager = manager_.mediatorManager(mediator);
    return manager ? objectOf<Object>(*manager) : nullptr;
}

template <class Format>
std::pair<Mediator, std::shared_ptr<typename Format::Object>>
FullScreenFront<Format>::firstReady() const {
    for (const Mediator mediator : Format::priority(settings())) {
        // Entries for other mediators are passed over: with the list amazon, admob, applovin and
        // both objects ready, admob is picked.
        if (mediator != Mediator::applovin && mediator != Mediator::admob) {
            continue;
        }
        if (auto found = object(mediator); found && found->isReady()) {
            return {mediator, found};
        }
    }
    return {Mediator::none, nullptr};
}

template <class Format>
void FullScreenFront<Format>::updateReadiness() {
    setIsReady(firstReady().second != nullptr);
}

template <class Format>
void FullScreenFront<Format>::readinessChanged(bool, Mediator) {
    // One object losing its ad does not make the front unready while the other, if listed, still
    // has one, so the list is walked again.
    updateReadiness();
}

template <class Format>
void FullScreenFront<Format>::startUpdating() {
    bool& flag = Format::preloadFlag(settings());
    flag = true;
    for (const Mediator mediator : {Mediator::applovin, Mediator::admob}) {
        // flag refers to the setting itself, so if the first update leads to preloading being
        // switched off, the second object is not asked.
        if (const auto found = object(mediator); found && flag) {
            found->update();
        }
    }
}

template <class Format>
void FullScreenFront<Format>::invalidate() {
    for (const Mediator mediator : {Mediator::applovin, Mediator::admob}) {
        if (const auto found = object(mediator)) {
            // Marked unready first; in the other order firstReady could pick the object after its
            // ad had gone.
            found->setIsReady(false);
            found->dropAd();
        }
    }
}

template <class Format>
void FullScreenFront<Format>::invalidateAndStop() {
    // Switched off before the ads are dropped, so whatever reacts to the drop already reads
    // preloading as off.
    Format::preloadFlag(settings()) = false;
    invalidate();
}

// The member bodies live in this source, so other sources can use just the formats instantiated
// here.
template class FullScreenFront<InterstitialFormat>;
template class FullScreenFront<RewardedVideoFormat>;

bool Interstitial::show(const std::shared_ptr<sys::ui::ViewController>& presenter,
                        const MarketingContext& context, std::function<void(bool)> completion) {
    const auto [mediator, ready] = firstReady();
    if (!ready) {
        // Calling an empty std::function throws, hence the test.
        if (completion) {
            completion(false);
        }
        return false;
    }
    // The mediation SDK's ads present themselves; only the second SDK takes the presenter.
    ready->show(mediator == Mediator::admob ? presenter : nullptr, context, std::move(completion));
    // Says only that a ready object was asked to show; the completion has been handed on to it.
    return true;
}

void RewardedVideo::show(const std::shared_ptr<sys::ui::ViewController>& presenter,
                         const MarketingContext& context, RewardCompletion completion) {
    // The stored flag alone is not enough, since the list may have changed after it was computed.
    // A front that is not ready gives a null object here, and the mediator beside it is then not
    // read.
    const auto [mediator, ready] =
        isReady() ? firstReady() : std::pair<Mediator, std::shared_ptr<Object>>{};
    if (!ready) {
        if (completion) {
            completion(false, std::nullopt, 0);
        }
        return;
    }
    ready->show(mediator == Mediator::admob ? presenter : nullptr, context, std::move(completion));
}

} // namespace tilvane
