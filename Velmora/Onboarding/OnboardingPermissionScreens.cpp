/*
 * Asks the system for camera, notification and tracking permission, one screen each. The first two
 * fill in the base screen and ask when its button is tapped; the tracking screen has no button and
 * asks on appearing. All three end in advanceLater, which hands the forward step to the main
 * queue. The pending requests hold copies of what they need rather than the screen, so an answer
 * can arrive after the screen has gone.
 */
#include "Velmora/Onboarding/OnboardingPermissionScreens.hpp"

#include "Velmora/App/AppDelegate.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/privacy/CameraAuthorization.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

namespace {

std::string localized(const std::string& key) {
    return sys::Bundle::main().localizedString(key);
}

// Posts the forward advance to the main queue, for a screen that may be gone by then.
void advanceLater(std::weak_ptr<OnboardingDelegate> delegate) {
    // Advancing changes views, so it has to run on the main loop. The delegate is locked only when
    // the posted work runs; if it has gone by then, nothing happens.
    sys::mainLoop().post([delegate] {
        if (auto receiver = delegate.lock()) {
            receiver->advance(false);
        }
    });
}

} // namespace

void OnboardingCameraPermissionVC::viewDidLoad() {
    // The base goes first, adding the product name and the button's action before this screen's
    // own content is set.
    OnboardingBaseViewController::viewDidLoad();
    baseView().imageViewIcon->setImage(sys::ui::imageNamed(
        "tutorial_camera_icon", sys::Bundle::main(), sys::ui::Screen::main().scale()));
    setTitleText(localized("Access to Camera is required"));
    setCommentText(localized("Access to Camera is required text"));
}

void OnboardingCameraPermissionVC::buttonTapped() {
    // A local copy lets the callback do without `this`.
    auto weakDelegate = delegate;
    sys::privacy::CameraAuthorization::shared().requestAccess(
        [weakDelegate](bool) { advanceLater(weakDelegate); });
}

void OnboardingPushNotificationsPermisionVC::viewDidLoad() {
    OnboardingBaseViewController::viewDidLoad();
    baseView().imageViewIcon->setImage(sys::ui::imageNamed(
        "tutorial_notifications_icon", sys::Bundle::main(), sys::ui::Screen::main().scale()));
    setTitleText(localized("permission.notification.title"));
    setCommentText(localized("permission.notification.text"));
}

void OnboardingPushNotificationsPermisionVC::buttonTapped() {
    auto appDelegate = sharedAppDelegate();
    if (!appDelegate) {
        return;
    }
    const auto& environment = appDelegate->environment();
    // Set before the request, so the app delegate is in place by the time the user answers.
    environment.notificationCenter->setDelegate(appDelegate);
    auto weakDelegate = delegate;
    using namespace sys::notifications::authorizationOption;
    environment.notificationCenter->requestAuthorization(
        badge | sound | alert,
        [weakDelegate](bool, std::exception_ptr) { advanceLater(weakDelegate); });
    // Doesn't wait for the answer: registration is called right after the request has been issued.
    environment.application->registerForRemoteNotifications();
}

IDFAViewController::IDFAViewController(RequestAuthorization requestAuthorization,
                                       sys::UserDefaults defaults, std::string trackingAskedKey)
    : requestAuthorization_(std::move(requestAuthorization))
    , defaults_(std::move(defaults))
    , trackingAskedKey_(std::move(trackingAskedKey))
    , backgroundImageView_(sys::ui::make<sys::ui::ImageView>(sys::ui::imageNamed(
          "tutorial_notifications_bg", sys::Bundle::main(), sys::ui::Screen::main().scale()))) {}

void IDFAViewController::viewDidLoad() {
    view()->setBackgroundColor(sys::ui::Color::black());
    backgroundImageView_->setFrame(view()->bounds());
    // The frame is set only once, so the mask is what keeps the picture filling the view after a
    // rotation or resize.
    backgroundImageView_->setAutoresizingMask(sys::ui::flexibleWidth | sys::ui::flexibleHeight);
    view()->addSubview(backgroundImageView_);
}

namespace {

// A free function with by-value parameters: the coroutine keeps its own copies across the wait,
// where a member function would depend on the screen staying alive.
sys::Task<> askTracking(IDFAViewController::RequestAuthorization request,
                        sys::UserDefaults defaults, std::string key,
                        std::weak_ptr<OnboardingDelegate> delegate) {
    const auto status = co_await request();
    // An undecided status leaves the key unset, so the step isn't skipped on its account next
    // time.
    if (status != torvusertracking::AuthorizationStatus::notDetermined) {
        defaults.set(true, key);
    }
    advanceLater(delegate);
}

} // namespace

void IDFAViewController::viewDidAppear(bool animated) {
    sys::ui::ViewController::viewDidAppear(animated);
    sys::spawn(sys::mainLoop(),
               askTracking(requestAuthorization_, defaults_, trackingAskedKey_, delegate));
}

} // namespace velmora
