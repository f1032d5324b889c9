// The view the app puts wherever a banner ad may appear. It owns one adapter per mediator, shows
// the loaded banner of the first mediator of the banner priority list that has one (an unshown
// one first while a refresh interval R is set), precaches on the other adapter, shows the host's
// placeholder while nothing is loaded, and, while R is set, re-selects each time R seconds have
// passed since the last attach, checking ten times a second. The ads manager's pause and resume
// broadcasts stop and restart that check; the view-controller appearance hooks make the banner of
// an appearing screen active and release the one of a disappearing screen. Main thread only.
#pragma once

#include "platform/ads/AdMobBanner.hpp"
#include "platform/ads/AppLovinBanner.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Timer.hpp"
#include "system/ui/View.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tilvane {

inline constexpr std::string_view bannerActivatedNotification =
    "TilvAdsBannerActivatedNotification";

class BannerDelegate {
public:
    virtual ~BannerDelegate() = default;
    virtual void bannerDidUpdateWithMediator(Mediator mediator) = 0;
};

class Banner : public sys::ui::View, public BannerContainer {
public:
    static constexpr std::chrono::milliseconds checkInterval{100};

    // The default format: leaderboard on an iPad unless small banners are asked for there.
    explicit Banner(sys::ui::Rect frame);
    Banner(sys::ui::Rect frame, BannerFormat format);
    // Over another manager than the shared one.
    Banner(sys::ui::Rect frame, BannerFormat format, std::shared_ptr<AdsManager> manager);
    ~Banner() override;
    // Makes the adapters, registers the observers and makes the banner active.
    void didInit() override;

    BannerFormat format() const { return format_; }
    const std::shared_ptr<AppLovinBanner>& appLovinBanner() const { return appLovinBanner_; }
    void setAppLovinBanner(std::shared_ptr<AppLovinBanner> adapter) {
        appLovinBanner_ = std::move(adapter);
    }
    const std::shared_ptr<AdMobBanner>& adMobBanner() const { return adMobBanner_; }
    void setAdMobBanner(std::shared_ptr<AdMobBanner> adapter) { adMobBanner_ = std::move(adapter); }
    const std::shared_ptr<BannerDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<BannerDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isActive() const { return isActive_; }
    void setIsActive(bool active) { isActive_ = active; }
    Mediator mediator() const { return mediator_; }
    // Runs the mediator change (see the source) with the previous value.
    void setMediator(Mediator mediator);
    const std::shared_ptr<sys::ui::View>& placeholder() const { return placeholder_; }
    bool hasUpdateTimer() const { return updateTimer_.isActive(); }

    void makeActive();
    void pause();
    void resume();
    void bannerPrecacheChanged();
    // Picks the mediator to show; forced re-attaches even the same one.
    void selectMediator(bool force);
    // Starts the repeating check unless it runs or no refresh interval is set.
    void startUpdateTimer();
    void stopUpdateTimer();

    void bannerDidLoadWith(Mediator mediator) override;
    void bannerDidFinishWith(Mediator mediator) override;
    void bannerDidMoveTo(sys::ui::View& view, Mediator mediator) override;

private:
    void update(bool force);
    void showPlaceholder();
    // The adapters other than the one of `shown` load their next banner.
    void precache(Mediator shown);
    void tick();
    MediatorBanner* adapter(Mediator mediator) const;
    const std::optional<double>& refreshInterval() const;

    std::shared_ptr<AdsManager> manager_;
    std::shared_ptr<AppLovinBanner> appLovinBanner_;
    std::shared_ptr<AdMobBanner> adMobBanner_;
    const BannerFormat format_;
    std::shared_ptr<sys::ui::View> placeholder_;
    sys::Timer updateTimer_;
    sys::MainLoop* timerLoop_ = nullptr;
    std::optional<sys::MainLoop::TimePoint> mediatorAttachDate_;
    bool shouldReattachSameMediator_ = false;
    std::shared_ptr<BannerDelegate> delegate_;
    Mediator mediator_ = Mediator::none;
    bool isActive_ = true;
    std::vector<sys::NotificationToken> observers_;
};

// Makes every view controller's will-appear activate the banner in its view, and its
// did-disappear release that banner and activate the nearest banner along its presenting chain.
// Installed once per process; later calls do nothing.
void installAppearanceHooks();

// The first banner in the view's tree, depth first, the view itself first.
std::shared_ptr<Banner> findBanner(const std::shared_ptr<sys::ui::View>& view);

} // namespace tilvane
