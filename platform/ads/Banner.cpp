/*
 * Shows one banner at a time from the AppLovin or AdMob adapter, or a placeholder when neither has
 * an ad. Control runs from update(), which asks both adapters to load, through selectMediator(),
 * which picks by priority, to setMediator(), which swaps the views, precaches the adapters not on
 * show and tells the delegate. A repeating timer, the adapters' callbacks, three notifications and
 * the view controllers' appearance hooks set this off. mediatorAttachDate_ records when an adapter
 * was last attached, and the refresh interval is measured from it.
 */
#include "platform/ads/Banner.hpp"

#include "platform/ads/AdsManager.hpp"
#include "platform/device/Device.hpp"
#include "system/ui/LayoutConstraint.hpp"

#include <cmath>

namespace tilvane {
namespace {

// The small-banner setting matters on an iPad only; other devices get the standard banner whatever
// it says.
BannerFormat defaultFormat(AdsManager& manager) {
    const bool iPad = Device::shared().isIPad();
    return iPad && !manager.config().settings.shouldUseSmallBannersForIPad
               ? BannerFormat::leaderboard
               : BannerFormat::banner;
}

// The sign is dropped, so the order of the points does not matter: 1500 ms apart gives 1.5 either
// way.
double secondsBetween(sys::MainLoop::TimePoint earlier, sys::MainLoop::TimePoint later) {
    return std::abs(std::chrono::duration<double>(later - earlier).count());
}

} // namespace

// The shared manager must exist by now, since its configuration is read to choose the format.
Banner::Banner(sys::ui::Rect frame)
    : Banner(frame, defaultFormat(*AdsManager::shared()), AdsManager::shared()) {}

Banner::Banner(sys::ui::Rect frame, BannerFormat format)
    : Banner(frame, format, AdsManager::shared()) {}

// Adapters, observers and the first load wait for didInit(), which takes weak references to the
// banner that a constructor cannot yet provide.
Banner::Banner(sys::ui::Rect frame, BannerFormat format, std::shared_ptr<AdsManager> manager)
    : sys::ui::View(frame)
    , manager_(std::move(manager))
    , format_(format) {}

Banner::~Banner() {
    // A loop being torn down drops its timers itself (and cannot be asked to any more).
    if (timerLoop_ == &sys::MainLoop::current()) {
        updateTimer_.cancel();
    }
}

void Banner::didInit() {
    View::didInit();
    setClipsToBounds(true);
    // Both adapters must exist before makeActive() at the end, which selects between them.
    appLovinBanner_ = AppLovinBanner::make(*manager_, format_);
    adMobBanner_ = AdMobBanner::make(*manager_, format_);
    auto& center = sys::NotificationCenter::defaultCenter();
    const std::weak_ptr<Banner> weak = weakAs<Banner>();
    const auto observe = [&](std::string_view name, void (Banner::*reaction)()) {
        observers_.push_back(
            center.addObserver(std::string(name), nullptr, [weak, reaction](const auto&) {
                if (const auto self = weak.lock()) {
                    ((*self).*reaction)();
                }
            }));
    };
    observe(pauseBannerNotification, &Banner::pause);
    observe(resumeBannerNotification, &Banner::resume);
    observe(bannerPrecacheChangedNotification, &Banner::bannerPrecacheChanged);
    makeActive();
}

// The value is read from the configuration at each call. When it is empty, no timer is started and
// selectMediator() does not look for unshown ads.
const std::optional<double>& Banner::refreshInterval() const {
    return manager_->config().settings.bannerRefreshInterval();
}

// A null result covers Mediator::none as well as mediators without an adapter here; setMediator()
// then shows the placeholder.
MediatorBanner* Banner::adapter(Mediator mediator) const {
    switch (mediator) {
    case Mediator::applovin:
        return appLovinBanner_.get();
    case Mediator::admob:
        return adMobBanner_.get();
    default:
        return nullptr;
    }
}

void Banner::makeActive() {
    sys::NotificationCenter::defaultCenter().post(std::string(bannerActivatedNotification), this);
    // The flag must be set before update(), because selectMediator() chooses none for an inactive
    // banner.
    isActive_ = true;
    update(true);
    startUpdateTimer();
}

void Banner::update(bool force) {
    const auto& refresh = refreshInterval();
    // An unforced update leaves a recent ad alone: with an interval of 60 and an ad attached 20
    // seconds ago it returns, and from 60 seconds on it proceeds. Without an interval or an
    // earlier attachment it always proceeds.
    if (!force && mediatorAttachDate_ && refresh &&
        *refresh > secondsBetween(*mediatorAttachDate_, sys::mainLoop().now())) {
        return;
    }
    const auto self = sharedAs<Banner>();
    for (MediatorBanner* each : {adapter(Mediator::applovin), adapter(Mediator::admob)}) {
        if (each) {
            each->attach(self);
            each->loadAdWithForce(false);
        }
    }
    selectMediator(force);
}

// With a refresh interval, a first pass in priority order looks for an ad not shown yet, and a
// second accepts any loaded ad. For the priority AppLovin, AdMob, where AppLovin has only an ad
// already shown and AdMob a new one, AdMob is chosen; with no new ad on either side, AppLovin is.
void Banner::selectMediator(bool force) {
    Mediator chosen = Mediator::none;
    if (isActive_) {
        const auto priority = manager_->config().settings.bannerMediationPriority;
        const auto find = [&](bool (MediatorBanner::*has)() const) -> std::optional<Mediator> {
            for (const Mediator entry : priority) {
                const MediatorBanner* candidate = adapter(entry);
                if (candidate && (candidate->*has)()) {
                    return entry;
                }
            }
            return std::nullopt;
        };
        std::optional<Mediator> found;
        if (refreshInterval()) {
            found = find(&MediatorBanner::isHasUnshownBanner);
        }
        if (!found) {
            found = find(&MediatorBanner::isHasLoadedBanner);
        }
        chosen = found.value_or(Mediator::none);
        shouldReattachSameMediator_ = force;
    }
    setMediator(chosen);
}

void Banner::setMediator(Mediator mediator) {
    const Mediator previous = mediator_;
    // The new value is stored before any adapter is touched, so a bannerDidMoveTo() arriving
    // during the swap is compared with the new mediator.
    mediator_ = mediator;
    if (shouldReattachSameMediator_) {
        // A forced re-selection runs the whole change even for the same mediator: with none,
        // a fresh placeholder goes in and the delegate is told again.
        shouldReattachSameMediator_ = false;
    } else if (mediator == previous) {
        return;
    }

    // The old content leaves before the new arrives. When the same mediator is forced, its adapter
    // is untied here and attached again below.
    if (MediatorBanner* released = adapter(previous)) {
        released->untieWith(*this);
    } else if (placeholder_) {
        placeholder_->removeFromSuperview();
        placeholder_.reset();
    }

    // Going to the placeholder does not move the date, so elapsed time still counts from the last
    // adapter attached.
    if (mediator != Mediator::none) {
        const auto now = sys::mainLoop().now();
        if (mediatorAttachDate_) {
            adsLog(std::tuple{"[Banner] Refresh Time:", secondsBetween(*mediatorAttachDate_, now)});
        }
        mediatorAttachDate_ = now;
    }

    if (MediatorBanner* attached = adapter(mediator)) {
        attached->attachTo(*this);
    } else {
        showPlaceholder();
    }

    // The delegate is told last, when the new view is in place and the other loads have been
    // requested.
    precache(mediator);
    if (delegate_) {
        delegate_->bannerDidUpdateWithMediator(mediator);
    }
}

// The adapter on show is left out: with AdMob shown only AppLovin loads, and with none shown both
// do.
void Banner::precache(Mediator shown) {
    if (shown != Mediator::applovin && appLovinBanner_) {
        appLovinBanner_->loadAdWithForce(true);
    }
    if (shown != Mediator::admob && adMobBanner_) {
        adMobBanner_->loadAdWithForce(true);
    }
}

void Banner::showPlaceholder() {
    if (placeholder_) {
        placeholder_->removeFromSuperview();
        placeholder_.reset();
    }
    // The manager may supply no placeholder, and the banner then stays empty.
    auto view = manager_->bannerPlaceholder();
    if (!view) {
        return;
    }
    placeholder_ = view;
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(view);
    sys::ui::LayoutConstraint::activate({
        view->topAnchor().constraint(topAnchor()),
        view->bottomAnchor().constraint(bottomAnchor()),
        view->leadingAnchor().constraint(leadingAnchor()),
        view->trailingAnchor().constraint(trailingAnchor()),
    });
}

void Banner::startUpdateTimer() {
    if (updateTimer_.isActive() || !refreshInterval()) {
        return;
    }
    const std::weak_ptr<Banner> weak = weakAs<Banner>();
    // The destructor needs to know which loop the timer was started on.
    timerLoop_ = &sys::mainLoop();
    updateTimer_ = sys::Timer::repeating(checkInterval, checkInterval, sys::mainLoop(), [weak] {
        if (const auto self = weak.lock()) {
            self->tick();
        }
    });
    // The first check does not wait for checkInterval. With an interval of 30, a banner attached
    // at second 0, paused at 10 and resumed at 50 is refreshed at once, because paused time counts
    // too.
    tick();
}

void Banner::stopUpdateTimer() {
    updateTimer_.cancel();
    updateTimer_ = {};
}

void Banner::tick() {
    const auto& refresh = refreshInterval();
    // Before the first attachment the elapsed time is 0, so a positive interval keeps the timer
    // waiting; the first ad then arrives through bannerDidLoadWith().
    const double elapsed =
        mediatorAttachDate_ ? secondsBetween(*mediatorAttachDate_, sys::mainLoop().now()) : 0;
    if (refresh && elapsed < *refresh) {
        return;
    }
    update(true);
}

void Banner::pause() {
    stopUpdateTimer();
    if (MediatorBanner* shown = adapter(mediator_)) {
        shown->pause();
    }
}

void Banner::resume() {
    if (!updateTimer_.isActive() && refreshInterval()) {
        startUpdateTimer();
    }
    // The adapter is looked up after the timer starts, since the immediate check may have changed
    // the mediator.
    if (MediatorBanner* shown = adapter(mediator_)) {
        shown->resume();
    }
}

void Banner::bannerPrecacheChanged() {
    const bool enabled = refreshInterval().has_value();
    for (MediatorBanner* each : {adapter(Mediator::applovin), adapter(Mediator::admob)}) {
        // Precaching follows whether a refresh interval is set. Only adapters whose setting
        // differs are set up again, and only those that had begun loading load anew.
        if (!each || each->isBannerPrecacheEnabled() == enabled) {
            continue;
        }
        each->setBannerPrecacheEnabled(enabled);
        each->setupBanners(format_);
        if (each->isLoadStarted()) {
            each->loadAdWithForce(true);
        }
    }
}

// Unforced, so a newly loaded ad does not cut short the interval of the one on show.
void Banner::bannerDidLoadWith(Mediator) {
    update(false);
}

void Banner::bannerDidFinishWith(Mediator) {
    update(true);
}

void Banner::bannerDidMoveTo(sys::ui::View& view, Mediator mediator) {
    if (&view == this) {
        return;
    }
    // The adapter's view now sits in another view, so this banner gives it up and falls back to
    // its placeholder. A move by a mediator not on show here changes nothing.
    if (mediator == mediator_) {
        setMediator(Mediator::none);
    }
}

// Searches depth first, the view itself before its subviews, and stops at the first match, so a
// controller with several banners has only that one handled.
std::shared_ptr<Banner> findBanner(const std::shared_ptr<sys::ui::View>& view) {
    if (!view) {
        return nullptr;
    }
    if (auto banner = std::dynamic_pointer_cast<Banner>(view)) {
        return banner;
    }
    for (const auto& subview : view->subviews()) {
        if (auto banner = findBanner(subview)) {
            return banner;
        }
    }
    return nullptr;
}

namespace {

void activate(Banner& banner) {
    banner.makeActive();
    banner.selectMediator(false);
    // Does nothing if makeActive() has already started the timer.
    banner.startUpdateTimer();
}

} // namespace

void installAppearanceHooks() {
    static bool installed = false;
    // A second installation would wrap the first and run each activation twice.
    if (installed) {
        return;
    }
    installed = true;
    using Implementation = sys::ui::ViewController::AppearanceImplementation;
    // The previous implementation is known only once the replacement is installed, so the hook
    // holds a shared slot that is filled afterwards. It runs the previous implementation first, if
    // there is one.
    auto willAppear = std::make_shared<Implementation>();
    *willAppear = sys::ui::ViewController::replaceViewWillAppearImplementation(
        [willAppear](sys::ui::ViewController& controller, bool animated) {
            if (*willAppear) {
                (*willAppear)(controller, animated);
            }
            if (const auto banner = findBanner(controller.viewIfLoaded())) {
                activate(*banner);
            }
        });
    auto didDisappear = std::make_shared<Implementation>();
    *didDisappear = sys::ui::ViewController::replaceViewDidDisappearImplementation(
        [didDisappear](sys::ui::ViewController& controller, bool animated) {
            if (*didDisappear) {
                (*didDisappear)(controller, animated);
            }
            if (const auto banner = findBanner(controller.viewIfLoaded())) {
                banner->stopUpdateTimer();
                // Unties the adapter from the hidden banner, while the timer stopped above can no
                // longer select a new one.
                banner->setMediator(Mediator::none);
            }
            // When a presented controller goes away, the nearest controller below it with a banner
            // is activated. This matters where the presenter stayed visible underneath and so gets
            // no appearance call of its own.
            for (auto presenting = controller.presentingViewController(); presenting;
                 presenting = presenting->presentingViewController()) {
                if (const auto banner = findBanner(presenting->viewIfLoaded())) {
                    activate(*banner);
                    break;
                }
            }
        });
}

} // namespace tilvane
