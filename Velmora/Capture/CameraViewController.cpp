/*
 * Runs the capture screen from the shutter to the solution pager. A photo, or a library picture
 * passed through the crop screen, is cut to the viewfinder and sent for recognition; the problem
 * read goes on a card, into the history and, on request, to the solver. The field currentUIState
 * decides which actions are accepted, and setUIState changes it and redraws the controls. Two
 * generation counters tell the running recognition and solve from replaced ones, so late answers
 * are dropped. Services are reached through CaptureEnvironment, and their callbacks hold the
 * controller weakly.
 */
#include "Velmora/Capture/CameraViewController.hpp"

#include "Velmora/App/AppDelegate.hpp"
#include "Velmora/Capture/CapturedPhoto.hpp"
#include "Velmora/Capture/NoCameraPermissionVC.hpp"
#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Main/ArdenoTabBarView.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Main/TabBarViewController.hpp"
#include "Velmora/Main/VLNavigationController.hpp"
#include "Velmora/Pager/SolutionPagerController.hpp"
#include "Velmora/Shared/ProductName.hpp"
#include "Velmora/Shared/Snackbar.hpp"
#include "Velmora/Shared/VLScreen.hpp"
#include "Velmora/Solving/Equation.hpp"
#include "Velmora/Solving/SolutionsError.hpp"
#include "Velmora/Solving/SolutionsRepository.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/net/LivePathMonitor.hpp"
#include "system/objectdb/DatabaseError.hpp"
#include "system/privacy/CameraAuthorization.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/BarButtonItem.hpp"
#include "system/ui/ConsoleLog.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/NavigationItem.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/ImageTransforms.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace velmora {

using namespace sys::ui;
using Camera = sys::privacy::CameraAuthorization;

namespace {

constexpr const char* memoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

std::string localized(const std::string& key) {
    return sys::Bundle::main().localizedString(key);
}

void post(const char* name) {
    sys::NotificationCenter::defaultCenter().post(sys::Notification{name, nullptr, {}});
}

// The main loop current when a job is posted: the path monitor and the service clients post
// their answers through it, so they reach the loop that runs then, never one that is gone.
class CurrentMainQueue final : public sys::Executor {
public:
    void post(sys::Job job) override { sys::mainLoop().post(std::move(job)); }
    bool runningInThisThread() const override { return sys::mainLoop().isMainThread(); }
};

sys::Executor& currentMainQueue() {
    // A static object lives until the program ends, so the references and pointers to it that
    // monitors and service clients hold do not dangle.
    static CurrentMainQueue queue;
    return queue;
}

// The app's records database, opened on first use; a failure to open is thrown every time.
sys::objectdb::Database& historyDatabase() {
    static std::optional<sys::objectdb::Database> database;
    if (!database) {
        // The database is opened before emplace starts, so a throw leaves the optional empty and
        // the next use tries again. Messages from the opening go to the console log.
        database.emplace(RealmProvider::open(
            RealmProvider::configuration(RealmProvider::defaultFile()),
            [](const std::string& message) { consoleLog("Records database: " + message); }));
    }
    return *database;
}

} // namespace

// Fills in the real services. The recognition and solution clients are not built here but on the
// first call, and each is then kept in its lambda's own capture, so later calls reuse it.
CaptureEnvironment CaptureEnvironment::live() {
    CaptureEnvironment environment;
    environment.makePathMonitor = [] { return std::make_shared<sys::net::LivePathMonitor>(); };
    environment.recognize = [service = std::shared_ptr<MathPixService>()](
                                const sys::Data& jpeg,
                                MathPixService::Completion completion) mutable {
        if (!service) {
            service = std::make_shared<MathPixService>(
                MathPixService::recognitionSession(),
                [] { return PlatformsAppConfig::shared().config.providers.mathpix; },
                currentMainQueue());
        }
        const sys::net::DataTask task = service->recognize(jpeg, std::move(completion));
        // The returned function holds its own copy of the task. It becomes mathPixRequest_,
        // through which a newer request cancels this one.
        return std::function<void()>([task] { task.cancel(); });
    };
    environment.solutions =
        [repository = std::shared_ptr<SolutionsRepository>()](const std::string& query) mutable {
            if (!repository) {
                auto solving = SolutionsRepository::liveEnvironment();
                // Has the repository deliver through the queue that looks up the current main
                // loop, since the subscribers in solve() touch views.
                solving.mainQueue = &currentMainQueue();
                repository = std::make_shared<SolutionsRepository>(std::move(solving));
            }
            return repository->solutions(query);
        };
    environment.saveToHistory = [](const InputEquation& equation) {
        // An error from opening the database or from the write is not handled here; it travels to
        // storeInHistory, which catches it.
        auto& database = historyDatabase();
        database.write([&] {
            auto record = Equation::of(equation, sys::Date::now());
            database.add(record, sys::objectdb::UpdatePolicy::all);
        });
    };
    environment.reportDiagnostic = [](const std::string& message) { consoleLog(message); };
    environment.trackHomePageDisplayed = [] {
        // Without an app delegate there is no analytics to reach, and the display goes untracked.
        if (auto delegate = sharedAppDelegate()) {
            delegate->environment().wrapton.analytics().utilities.trackHomePageDisplayed();
        }
    };
    return environment;
}

// Turns a number into a state: 0 to 3 are accepted, while -1 or 4 give nullopt. The upper bound
// has to be raised if the enum gains a value, or the new state could not be reached from here.
std::optional<CameraViewController::UIState> CameraViewController::stateFromRawValue(int raw) {
    if (raw < 0 || raw > 3) {
        return std::nullopt;
    }
    return static_cast<UIState>(raw);
}

CameraViewController::CameraViewController()
    : CameraViewController(CaptureEnvironment::live()) {}

// Members are initialised in the order of their declaration, so environment_ has to be declared
// before reachability_, whose factory is called from it. The parameter itself has been moved from
// by then.
CameraViewController::CameraViewController(CaptureEnvironment environment)
    : environment_(std::move(environment))
    , reachability_(environment_.makePathMonitor()) {}

CameraViewController::~CameraViewController() {
    if (reachability_) {
        reachability_->cancel();
    }
}

bool CameraViewController::cameraAuthorized() const {
    return Camera::shared().status() == Camera::Status::authorized;
}

// Needs a device, a torch on it and the user's permission; showPhotoState and closeCropScreen use
// this to decide whether the button is seen.
bool CameraViewController::flashAvailable() const {
    const auto device = sys::camera::CaptureDevice::defaultVideoDevice();
    return device && device->hasTorch() && cameraAuthorized();
}

bool CameraViewController::prefersStatusBarHidden() const {
    return !VLScreen::current().iPhoneX_series;
}

// Builds the views, then wires them, then shows the photo state. The order matters at the end:
// showPhotoState touches the viewfinder, the card and both buttons without checking that they
// exist.
void CameraViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::black());
    // The buttons and observers belong to this controller, so a strong reference in their handlers
    // would form a cycle and keep the controller alive for good.
    std::weak_ptr<CameraViewController> weakSelf = weakAs<CameraViewController>();
    const auto onTap = [weakSelf](void (CameraViewController::*run)()) {
        return [weakSelf, run](Control&) {
            if (auto self = weakSelf.lock()) {
                ((*self).*run)();
            }
        };
    };

    previewView = make<View>();
    previewView->setBackgroundColor(Color::black());
    previewView->setUserInteractionEnabled(false);
    finderViewContainer = make<View>();
    bannerSpaceView = make<View>();
    // This view is added last and lies on top at the screen's foot. If it took touches, it would
    // swallow the taps meant for what is below it.
    bannerSpaceView->setUserInteractionEnabled(false);
    viewStatusText = make<View>();
    viewStatusText->setBackgroundColor(Color::sRGB(0, 0, 0, 0.5));
    viewStatusText->layer()->setCornerRadius(13);
    viewStatusTextLabel = make<Label>();
    viewStatusTextLabel->setTextColor(Color::white());
    viewStatusTextLabel->setFont(Font::systemFont(14, FontWeight::medium));
    viewStatusTextLabel->setTextAlignment(TextAlignment::center);
    viewStatusText->addSubview(viewStatusTextLabel);
    equationCardContainer = make<View>();
    flashButton = make<Button>();
    flashButton->setAccessibilityIdentifier("capture.flash");
    leftNavButton = make<Button>();
    leftNavButton->setAccessibilityIdentifier("capture.menu");
    // The order here is the order of stacking, with the camera picture at the bottom.
    // showCropScreen relies on it when it slips the crop screen in just beneath the card. The
    // casts give the list's elements one common type.
    for (const auto& part : {previewView, finderViewContainer, viewStatusText,
                             equationCardContainer, std::static_pointer_cast<View>(flashButton),
                             std::static_pointer_cast<View>(leftNavButton), bannerSpaceView}) {
        root->addSubview(part);
    }

    // 1. The menu button's fixed size and insets.
    leftNavButton->setContentEdgeInsets(EdgeInsets{0, -6, 0, 6});
    leftNavButton->addAction(onTap(&CameraViewController::openMenu), touchUpInside);
    // 2. The hint line.
    viewStatusTextLabel->setText(localized("Snap a photo of your math problem"));
    // 3. The problem card.
    equationCard = EquationCardView::loadFromNib();
    equationCard->setAutoresizingMask(flexibleWidth | flexibleHeight);
    equationCardContainer->addSubview(equationCard);
    equationCard->button->addAction(onTap(&CameraViewController::solveEquation), touchUpInside);
    // 4. The viewfinder.
    finderView = FinderView::fromNib();
    setupFinderView();
    // 5. The torch button.
    setButtonImage(*flashButton, "icFlashOffNormal");
    flashButton->addAction(onTap(&CameraViewController::toggleFlash), touchUpInside);
    // 6, 7. Subscriptions and observers.
    auto& center = sys::NotificationCenter::defaultCenter();
    const auto observe = [&](const char* name, void (CameraViewController::*run)()) {
        // The tokens are kept in observers_ together with the controller.
        observers_.push_back(
            center.addObserver(name, nullptr, [weakSelf, run](const sys::Notification&) {
                if (auto self = weakSelf.lock()) {
                    ((*self).*run)();
                }
            }));
    };
    // This observer is written out instead of using the helper above because turnTorchOff can
    // throw, and the error must not escape into the code that posts the notification.
    observers_.push_back(center.addObserver(
        ApplicationNotification::didEnterBackground, nullptr, [weakSelf](const sys::Notification&) {
            if (auto self = weakSelf.lock()) {
                try {
                    self->turnTorchOff();
                } catch (const sys::camera::CaptureDeviceError&) {
                }
            }
        }));
    observers_.push_back(center.addObserver(ApplicationNotification::willEnterForeground, nullptr,
                                            [weakSelf](const sys::Notification&) {
                                                if (auto self = weakSelf.lock()) {
                                                    self->refreshCameraAccess();
                                                }
                                            }));
    observe(memoryWarningNotification, &CameraViewController::didReceiveMemoryWarning);
    observe(SnapNotification::openGallery, &CameraViewController::openGallery);
    observe(SnapNotification::makeSnap, &CameraViewController::snapPhoto);
    // 8–10.
    refreshCameraAccess();
    flashButton->setHidden(!cameraAuthorized());
    // Called directly and not through setUIState, so the first display has no cross-dissolve.
    showPhotoState();
}

// Runs when the view loads and whenever the app returns to the foreground, because the user may
// have changed the permission in the system's settings meanwhile. The overlay is brought up to
// date before listeners are told.
void CameraViewController::refreshCameraAccess() {
    NoCameraPermissionVC::updateOverlay(*this);
    post(SnapNotification::changeState);
}

// Used for the first setup and again when the crop screen gives the viewfinder back. Hence the
// view is first taken out of whatever parent it has, and its delegate is pointed at this
// controller again.
void CameraViewController::setupFinderView() {
    if (!finderView) {
        return;
    }
    finderView->delegate = std::weak_ptr<FinderViewDelegate>(weakAs<CameraViewController>());
    finderView->setAutoresizingMask(flexibleWidth | flexibleHeight);
    finderView->removeFromSuperview();
    finderView->setFrame(finderViewContainer->bounds());
    finderViewContainer->addSubview(finderView);
    layoutStatusText();
}

void CameraViewController::viewDidLayoutSubviews() {
    auto root = view();
    const Rect area = root->bounds();
    const EdgeInsets safe = root->safeAreaInsets();
    previewView->setFrame(area);
    finderViewContainer->setFrame(area);
    // While a picture is being cropped the viewfinder sits in the crop screen's views. Its frame
    // is then not this method's to set.
    if (!finderView->superview() || finderView->superview() == finderViewContainer) {
        finderView->setFrame(finderViewContainer->bounds());
    }
    layOutBannerSpace();
    leftNavButton->setFrame(Rect{{safe.left + 8, safe.top + 8}, {44, 44}});
    flashButton->setFrame(Rect{{area.width() - safe.right - 8 - 44, safe.top + 8}, {44, 44}});
    // The card hangs on the viewfinder's frame, so the viewfinder must be laid out first. If that
    // frame ends at 400, the card starts at 416; on a screen 390 wide without side insets it is
    // 358 wide.
    finderView->layoutIfNeeded();
    const Rect finder = finderView->equationViewFinder->frame();
    const double cardTop = finder.maxY() + 16;
    equationCardContainer->setFrame(
        Rect{{safe.left + 16, cardTop}, {area.width() - safe.left - safe.right - 32, 210}});
    equationCard->setFrame(equationCardContainer->bounds());
    layoutStatusText();
    if (currentIdiomIsPad()) {
        finderView->fitWidth(false, 0);
    }
    if (videoPreviewLayer) {
        // A layer does not follow its view's size on its own, so it is given the new frame on each
        // layout.
        videoPreviewLayer->setFrame(previewView->bounds());
    }
}

// Centres the hint above the viewfinder's top button. A text of 240 by 17 gets a box of 264 by 26,
// since 17 + 8 is below the minimum of 26; with the button's top at 300 the box starts at 300 - 13
// - 26 = 261. A long text is held within the side padding.
void CameraViewController::layoutStatusText() {
    if (!viewStatusText || !finderView) {
        return;
    }
    auto root = view();
    finderView->layoutIfNeeded();
    const double padding = currentIdiomIsPad() ? 99 : 16;
    // The button's frame is converted to the root's coordinates because the viewfinder may lie
    // inside another view at that moment.
    const Rect anchor = finderView->convert(finderView->rightTopButton->frame(), root.get());
    const Size text = viewStatusTextLabel->sizeThatFits(Size{root->bounds().width(), 26});
    const double width = std::min(text.width + 24, root->bounds().width() - 2 * padding);
    const double height = std::max(26.0, text.height + 8);
    viewStatusText->setFrame(
        Rect{{root->bounds().midX() - width / 2, anchor.minY() - 13 - height}, {width, height}});
    viewStatusTextLabel->setFrame(Rect{{12, 0}, {width - 24, height}});
}

void CameraViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The screen draws its own menu and back button over the camera picture.
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, animated);
    }
    updateTitle();
    // The flag prevents a second start when the view appears again without having fully
    // disappeared, since viewDidDisappear is what clears it.
    if (reachability_ && !reachabilityStarted_) {
        reachabilityStarted_ = true;
        std::weak_ptr<CameraViewController> weakSelf = weakAs<CameraViewController>();
        reachability_->start(currentMainQueue(), [weakSelf](const sys::net::NetworkPath& path) {
            if (auto self = weakSelf.lock()) {
                // Both takePhoto and solveEquation read this value, as does the crop screen's
                // answer. It changes only when the monitor reports, so it may lag slightly behind
                // the real connection.
                self->isInternetAvailable = path.status == sys::net::PathStatus::satisfied;
            }
        });
    }
    view()->layoutIfNeeded();
}

void CameraViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (videoPreviewLayer && videoPreviewLayer->frame() != previewView->bounds()) {
        videoPreviewLayer->setFrame(previewView->bounds());
    }
    finderView->focusOnViewfinderCenter();
    // Asked on each appearance, so permission granted while the screen was away takes effect here.
    // setupCamera itself builds the session once.
    if (cameraAuthorized()) {
        setupCamera();
    }
    // The display is counted once per controller. The flag is set even when no tracker is given,
    // so the check is settled after the first appearance.
    if (!homePageDisplayedAlreadyTracked && environment_.trackHomePageDisplayed) {
        environment_.trackHomePageDisplayed();
    }
    homePageDisplayedAlreadyTracked = true;
}

void CameraViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // A torch that cannot be switched off must not stop the screen from leaving.
    try {
        turnTorchOff();
    } catch (const sys::camera::CaptureDeviceError&) {
    }
}

void CameraViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (reachability_ && reachabilityStarted_) {
        // A cancelled monitor is replaced by a fresh one, and clearing the flag lets the next
        // viewWillAppear start it.
        reachability_->cancel();
        reachability_ = environment_.makePathMonitor();
        reachabilityStarted_ = false;
    }
}

// Gives up a running solve to free memory. Raising the generation makes an answer that is already
// on its way count as outdated, and the card leaves its solving state because that answer will not
// do it.
void CameraViewController::didReceiveMemoryWarning() {
    if (disposable_) {
        disposable_->dispose();
        disposable_.reset();
        ++solveGeneration_;
        equationCard->setSolving(false);
    }
}

void CameraViewController::updateTitle() {
    // The crop screen is found through its weak pointer, so callers must set or reset that pointer
    // before they call this. Without a crop screen the bundle's display name is used, or the
    // product name if there is none.
    setTitle(cropImageViewController.lock()
                 ? localized("crop.image.screen.title")
                 : sys::Bundle::main().infoString("CFBundleDisplayName").value_or(productName));
    if (!navigationItem()->backBarButtonItem()) {
        navigationItem()->setBackBarButtonItem(
            make<BarButtonItem>(localized("Camera"), BarButtonItemStyle::plain));
    }
}

// State changes and presentations.

void CameraViewController::setUIState(UIState state) {
    // The state changes at once, before any view does, so checks made right after this call
    // already see it. A second shutter press is refused that way even while the dissolve is still
    // running.
    currentUIState = state;
    // A message about the last photo goes once the next one is read or its card shows.
    if (const auto root = view();
        root && (state == UIState::recognize || state == UIState::verify)) {
        Snackbar::dismissShown(*root);
    }
    std::weak_ptr<CameraViewController> weakSelf = weakAs<CameraViewController>();
    Animation::transition(
        *view(), 0.5, transitionCrossDissolve,
        [weakSelf] {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            // Reads the current state when the block runs instead of capturing the argument. If
            // another change came first, the controls are drawn for the newer state.
            switch (self->currentUIState) {
            case UIState::photo:
                self->showPhotoState();
                break;
            case UIState::recognize:
                self->showRecognizeState();
                break;
            case UIState::verify:
                self->showVerifyState();
                break;
            case UIState::error:
                self->showErrorState();
                break;
            }
        },
        [weakSelf](bool) {
            if (auto self = weakSelf.lock()) {
                // Checked again once the dissolve has ended: a fast answer may have left the
                // recognize state by then, and the spinner must not start over another state.
                if (self->currentUIState == UIState::recognize) {
                    self->finderView->spinner->startAnimating();
                } else {
                    self->finderView->spinner->stopAnimating();
                }
            }
        });
}

// Without a crop screen this does nothing, so the state methods can call it freely. The help view
// is optional and checked separately.
void CameraViewController::setCropControlsShown(bool shown) {
    auto crop = cropImageViewController.lock();
    if (!crop) {
        return;
    }
    crop->previewContainer->setUserInteractionEnabled(shown);
    crop->controlsContainerView->setHidden(!shown);
    if (crop->helpView) {
        crop->helpView->setHidden(!shown);
    }
    crop->messageLabel->setHidden(!shown);
}

void CameraViewController::showPhotoState() {
    finderView->setBackgroundAlpha(0.5);
    finderView->setUserInteractionEnabled(true);
    if (videoPreviewLayer) {
        // The other states switch the connection off, which freezes the picture; here it becomes
        // live again.
        videoPreviewLayer->setConnectionEnabled(true);
    }
    previewView->setHidden(false);
    if (session) {
        session->startRunning();
    }
    viewStatusText->setHidden(false);
    flashButton->setHidden(!flashAvailable());
    finderView->recognizingLabel->setHidden(true);
    finderView->spinner->setHidden(true);
    equationCardContainer->setHidden(true);
    leftNavButton->setHidden(false);
    setButtonImage(*leftNavButton, "icMenuNormal");
    // This part comes last because it overrides the buttons set above: the crop screen has its own
    // controls. The notice to pop to the root is posted only without it, since cropping still
    // counts as a pushed step.
    if (cropImageViewController.lock()) {
        setCropControlsShown(true);
        flashButton->setHidden(true);
        leftNavButton->setHidden(true);
    } else {
        post(NavigationNotification::popToRoot);
    }
}

// Freezes the camera picture and blocks the viewfinder while the service reads the photo. The left
// button keeps its menu picture, but openMenu ignores it in this state. The spinner is made
// visible here and set turning by setUIState when the dissolve ends.
void CameraViewController::showRecognizeState() {
    finderView->setBackgroundAlpha(0.8);
    finderView->setUserInteractionEnabled(false);
    if (videoPreviewLayer) {
        videoPreviewLayer->setConnectionEnabled(false);
    }
    viewStatusText->setHidden(true);
    flashButton->setHidden(true);
    finderView->recognizingLabel->setHidden(false);
    finderView->spinner->setHidden(false);
    equationCardContainer->setHidden(true);
    setButtonImage(*leftNavButton, "icMenuNormal");
    setCropControlsShown(false);
    post(NavigationNotification::push);
}

// Shows the problem card over the frozen picture. The left button takes the back picture, matching
// openMenu, which in this state returns to the photo.
void CameraViewController::showVerifyState() {
    finderView->setBackgroundAlpha(0.8);
    finderView->setUserInteractionEnabled(false);
    if (videoPreviewLayer) {
        videoPreviewLayer->setConnectionEnabled(false);
    }
    viewStatusText->setHidden(true);
    flashButton->setHidden(true);
    finderView->recognizingLabel->setHidden(true);
    finderView->spinner->setHidden(true);
    equationCardContainer->setHidden(false);
    leftNavButton->setHidden(false);
    setButtonImage(*leftNavButton, "icBackNormal");
    post(NavigationNotification::push);
}

// Hides both the hint and the card. The left button keeps the picture it last had, and pressing it
// leads back to the photo state.
void CameraViewController::showErrorState() {
    finderView->setBackgroundAlpha(0.8);
    finderView->setUserInteractionEnabled(false);
    if (videoPreviewLayer) {
        videoPreviewLayer->setConnectionEnabled(false);
    }
    previewView->setHidden(false);
    viewStatusText->setHidden(true);
    flashButton->setHidden(true);
    finderView->recognizingLabel->setHidden(true);
    finderView->spinner->setHidden(true);
    equationCardContainer->setHidden(true);
    post(NavigationNotification::push);
}

void CameraViewController::setButtonImage(Button& button, const std::string& name) {
    // The pictures drawn as symbols of the system font.
    static const std::map<std::string, std::string> symbols{{"icMenuNormal", "\u2630"},
                                                            {"icBackNormal", "\u2039"},
                                                            {"icFlashOffNormal", "\u03df"},
                                                            {"icFlashOnNormal", "\u26a1"}};
    const auto symbol = symbols.find(name);
    // A name without a symbol is shown as it stands. The same name becomes the accessibility label
    // below, so a button's current picture can be told from its label.
    button.setTitle(symbol == symbols.end() ? name : symbol->second, normalState);
    button.setTitleColor(name == "icFlashOnNormal" ? Color::sRGB(1, 0.85, 0.2, 1) : Color::white(),
                         normalState);
    button.titleLabel()->setFont(Font::systemFont(name == "icBackNormal" ? 34 : 24));
    button.setAccessibilityLabel(name);
}

void CameraViewController::layOutBannerSpace() {
    const auto root = view();
    const Rect area = root->bounds();
    // The safe area is the least that counts as covered. On a screen 844 high with an inset of 34,
    // a tab bar whose top is at 761 covers 83 points, so the space starts at 761.
    double cover = root->safeAreaInsets().bottom;
    // The main screen's tab bar lies over this screen's foot: what sits at the bottom sits on it.
    const auto main = currentMainViewController();
    const auto bar = main && main->tabBar ? main->tabBar->tabBar : nullptr;
    // Converting between views makes sense only within one window, and a hidden or fully
    // transparent bar covers nothing.
    if (bar && bar->window() && bar->window() == root->window() && !bar->isHidden() &&
        bar->alpha() > 0) {
        cover = std::max(cover, area.maxY() - bar->convert(bar->bounds(), root.get()).minY());
    }
    bannerSpaceView->setFrame(Rect{{0, area.height() - cover}, {area.width(), cover}});
}

void CameraViewController::showSnackbar(const std::string& key) {
    const auto root = view();
    if (!root) {
        return;
    }
    // The tab bar may have come or gone since the last layout, so the space that the message rests
    // on is measured again first.
    layOutBannerSpace();
    Snackbar::attach(*root, bannerSpaceView, std::nullopt, Snackbar::noticeHeight)
        ->show(localized(key), Snackbar::noticeMilliseconds);
}

// The road from the shutter to the pager.

void CameraViewController::takePhoto() {
    // The connection is checked before the state, so a press while offline brings a message and
    // not silence. It also puts the screen in the photo state, whatever it showed before.
    if (!isInternetAvailable) {
        setUIState(UIState::photo);
        showSnackbar("internetNotConnectedMsg");
        return;
    }
    // After the first press the state is recognize, so further presses are ignored until the photo
    // has been dealt with.
    if (!cameraAuthorized() || currentUIState != UIState::photo) {
        return;
    }
    // Without an output in a running session nothing could be captured: the screen stays in
    // its photo state rather than waiting for a photo that never comes.
    const auto connection = photoOutput ? photoOutput->connection() : nullptr;
    if (!connection || !session || !session->isRunning()) {
        return;
    }
    // The state is set before the capture starts, so nothing that the capture sets off can find
    // the screen still ready for another photo.
    setUIState(UIState::recognize);
    sys::camera::PhotoSettings settings;
    const auto flash = sys::UserDefaults::standard().object(FLASH_ON);
    // The flash is used only if the stored value exists and is a true boolean; a missing value or
    // one of another type means off.
    settings.flashMode = flash && flash->as<bool>().value_or(false) ? sys::camera::FlashMode::on
                                                                    : sys::camera::FlashMode::off;
    settings.isHighResolutionPhotoEnabled = false;
    if (videoPreviewLayer && videoPreviewLayer->connection()) {
        // The photo gets the same orientation as the preview, so that the viewfinder's rectangle
        // meets the part of the photo that the user saw in it.
        connection->setVideoOrientation(videoPreviewLayer->connection()->videoOrientation());
    }
    try {
        photoOutput->capturePhoto(settings, weakAs<CameraViewController>());
    } catch (const sys::camera::CaptureDeviceError&) {
        // No photo will follow a refused capture, so the screen must leave the recognize state
        // here.
        setUIState(UIState::photo);
    }
}

void CameraViewController::photoOutputDidFinishProcessingPhoto(
    sys::camera::PhotoOutput&, const sys::camera::CapturePhoto& photo, std::exception_ptr) {
    std::optional<Image> image;
    // Missing data, data that cannot be decoded and a crop that yields nothing all leave `cropped`
    // empty, and so end in the same message and the photo state.
    if (const auto& bytes = photo.fileDataRepresentation()) {
        try {
            image = ImageCodec::decode(*bytes);
        } catch (const ImageDecodingError&) {
            image.reset();
        }
    }
    const auto cropped = image ? cropToViewfinder(*image) : std::nullopt;
    if (!cropped) {
        setUIState(UIState::photo);
        showSnackbar("RecognitionFailedMsg");
        return;
    }
    recognize(*cropped);
    try {
        // The torch goes off once the request is under way; a failure to do so has no bearing on
        // the recognition.
        turnTorchOff();
    } catch (const sys::camera::CaptureDeviceError&) {
    }
}

// The preview need not show the photo at its own size or whole, so the viewfinder's frame is first
// turned into the matching part of the camera's picture. This holds because preview and viewfinder
// fill the same area. Without a preview layer the picture is returned uncut.
std::optional<Image> CameraViewController::cropToViewfinder(const Image& image) const {
    if (!finderView || !finderView->equationViewFinder) {
        return std::nullopt;
    }
    const Rect finder = finderView->equationViewFinder->frame();
    if (!videoPreviewLayer) {
        return image;
    }
    return cutToRectOfInterest(image, videoPreviewLayer->metadataOutputRectOfInterest(finder));
}

void CameraViewController::recognize(const Image& image) {
    const auto jpeg = uploadJpeg(image);
    // An image that cannot be encoded ends here, before the earlier request is cancelled or the
    // counter moves.
    if (jpeg.empty()) {
        failRecognition();
        return;
    }
    // A newer request replaces the older one, which is cancelled and whose late answer is
    // dropped; the request is held and replaced on the main thread only.
    if (mathPixRequest_) {
        mathPixRequest_();
    }
    // If request 4 is running, the new one becomes 5. An answer that still arrives for 4 carries
    // its own number into handleRecognition and is dropped there.
    const std::uint64_t generation = ++recognitionGeneration_;
    std::weak_ptr<CameraViewController> weakSelf = weakAs<CameraViewController>();
    mathPixRequest_ =
        environment_.recognize(jpeg, [weakSelf, generation](MathPixService::Result result) {
            if (auto self = weakSelf.lock()) {
                self->handleRecognition(generation, std::move(result));
            }
        });
}

void CameraViewController::handleRecognition(std::uint64_t generation,
                                             MathPixService::Result result) {
    // Must come first: an outdated answer may not clear mathPixRequest_, which by now belongs to
    // the newer request.
    if (generation != recognitionGeneration_) {
        return;
    }
    mathPixRequest_ = nullptr;
    const auto* error = std::get_if<MathPixError>(&result);
    recognitionError_ = error ? std::optional<MathPixError>(*error) : std::nullopt;
    // The user may have left the recognize state before the answer came. The error is still
    // recorded above, but neither the problem nor the screen is touched.
    if (currentUIState != UIState::recognize) {
        return;
    }
    auto* problem = std::get_if<InputEquation>(&result);
    inputEquation = problem ? std::optional<InputEquation>(*problem) : std::nullopt;
    // Both forms of the formula are needed; a result that holds an error gives a null `problem`
    // and ends here too.
    if (!problem || problem->latex.empty() || problem->displayLatex.empty()) {
        failRecognition();
        return;
    }
    // Setting the formula on the card also tests it: the label reports an error if it cannot draw
    // the text. That is why the label is filled before the decision, while the card is still
    // hidden.
    equationCard->latexLabel->setLatex(problem->displayLatex);
    equationCard->latexLabel->setFontSize(20);
    if (equationCard->latexLabel->error() || problem->isMatrixEquation) {
        failRecognition();
        return;
    }
    // A new problem replaces the one whose solve may still run.
    if (disposable_) {
        disposable_->dispose();
        disposable_.reset();
        // Disposing may come too late for an answer already queued, and the raised generation
        // makes solve()'s callbacks ignore it.
        ++solveGeneration_;
        equationCard->setSolving(false);
    }
    // The problem is stored as soon as it has been read, whether or not the user goes on to solve
    // it.
    storeInHistory(*problem);
    setUIState(UIState::verify);
}

void CameraViewController::failRecognition() {
    setUIState(UIState::photo);
    showSnackbar("RecognitionFailedMsg");
}

// A history that cannot be written must not keep the user from the solution, so errors stop here.
// The first is reported and later ones are silent, which avoids the same message after every
// photo.
void CameraViewController::storeInHistory(const InputEquation& equation) {
    try {
        environment_.saveToHistory(equation);
    } catch (const std::exception& error) {
        if (!historyFailureReported_ && environment_.reportDiagnostic) {
            historyFailureReported_ = true;
            environment_.reportDiagnostic(std::string("The history could not be written: ") +
                                          error.what());
        }
    }
}

void CameraViewController::solveEquation() {
    if (!isInternetAvailable) {
        setUIState(UIState::photo);
        showSnackbar("internetNotConnectedMsg");
        return;
    }
    // The solver gets `wolframInput`, not the formula shown on the card. A problem can be
    // displayable and still lack that text, so it is checked separately.
    if (!inputEquation || inputEquation->wolframInput.empty()) {
        setUIState(UIState::photo);
        showSnackbar("solutionFailedMsg");
        return;
    }
    solve(inputEquation->wolframInput);
}

// Starts a solve in place of any running one. The number taken here goes into both callbacks, so
// that an answer to the replaced query changes neither the card nor disposable_.
void CameraViewController::solve(const std::string& query) {
    equationCard->setSolving(true);
    if (disposable_) {
        disposable_->dispose();
    }
    const std::uint64_t generation = ++solveGeneration_;
    std::weak_ptr<CameraViewController> weakSelf = weakAs<CameraViewController>();
    disposable_ = environment_.solutions(query).subscribe(
        [weakSelf, generation](std::vector<Solution> solutions) {
            auto self = weakSelf.lock();
            if (!self || generation != self->solveGeneration_) {
                return;
            }
            self->disposable_.reset();
            self->equationCard->setSolving(false);
            // An empty list is a normal answer and not an error: the card stays up and the user
            // gets a message.
            if (solutions.empty()) {
                self->showSnackbar("noSolutionsMsg");
                return;
            }
            // The user may have gone back while the solver worked; the solutions are then dropped
            // instead of opening a pager unasked. The state returns to photo before the push, so
            // the camera is ready when the pager is closed.
            if (self->currentUIState == UIState::verify) {
                self->setUIState(UIState::photo);
                self->showSolution(std::move(solutions));
            }
        },
        [weakSelf, generation](std::exception_ptr error) {
            auto self = weakSelf.lock();
            if (!self || generation != self->solveGeneration_) {
                return;
            }
            self->disposable_.reset();
            self->equationCard->setSolving(false);
            try {
                // Rethrowing is the way to learn the type behind the pointer. The case of no
                // solutions is recognised by its exact text, so that text must stay the same as
                // the one thrown. Other errors fall through to the general message and the photo
                // state.
                std::rethrow_exception(error);
            } catch (const SolutionsError& failure) {
                // No solutions: the card stays, so the user can go back and retake.
                if (std::string_view(failure.what()) == "no solutions") {
                    self->showSnackbar("noSolutionsMsg");
                    return;
                }
            } catch (...) {
            }
            self->setUIState(UIState::photo);
            self->showSnackbar("solutionFailedMsg");
        });
}

// Hands the pager both forms of the problem, the one to show and the one that was solved, before
// it is pushed. Without a navigation controller the pager is not shown.
void CameraViewController::showSolution(std::vector<Solution> solutions) {
    auto pager = make<SolutionPagerController>();
    if (inputEquation) {
        pager->input = inputEquation->displayLatex;
        pager->wolframInput = inputEquation->wolframInput;
    }
    pager->solutions = std::move(solutions);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(pager, true);
    }
}

// One button serves three purposes by state: it opens the main menu in the photo state, does
// nothing during recognition, and is the way back from the card or an error.
void CameraViewController::openMenu() {
    switch (currentUIState) {
    case UIState::recognize:
        return;
    case UIState::photo:
        if (auto main = currentMainViewController()) {
            main->openMenu();
        }
        return;
    case UIState::verify:
    case UIState::error:
        setUIState(UIState::photo);
        return;
    }
}

// Library pictures and the crop screen.

void CameraViewController::openGallery() {
    using sys::camera::ImagePickerController;
    // On a device without a photo library the request is dropped quietly.
    if (!ImagePickerController::isSourceTypeAvailable(
            sys::camera::ImagePickerSourceType::photoLibrary)) {
        return;
    }
    auto picker = make<ImagePickerController>();
    picker->sourceType = sys::camera::ImagePickerSourceType::photoLibrary;
    picker->allowsEditing = false;
    picker->delegate = weakAs<CameraViewController>();
    present(picker, true);
}

void CameraViewController::imagePickerDidFinishPicking(sys::camera::ImagePickerController& picker,
                                                       const sys::camera::PickedMedia& media) {
    if (!media.originalImage) {
        return;
    }
    std::weak_ptr<CameraViewController> weakSelf = weakAs<CameraViewController>();
    // The crop screen waits until the picker is gone, because it is placed inside this
    // controller's view. The block keeps its own copy of the image, as `media` is merely a
    // reference valid for this call.
    picker.dismiss(false, [weakSelf, image = *media.originalImage] {
        if (auto self = weakSelf.lock()) {
            self->showCropScreen(image);
        }
    });
}

void CameraViewController::imagePickerDidCancel(sys::camera::ImagePickerController& picker) {
    picker.dismiss(true);
}

// Lends the viewfinder to a crop screen and adds that as a child of this controller. The steps
// follow the usual order for a child: addChild, then its view, then didMoveToParent.
void CameraViewController::showCropScreen(const Image& image) {
    if (!finderView || !isViewLoaded()) {
        return;
    }
    auto crop = make<CropImageViewController>(image, finderView);
    post(NavigationNotification::push);
    leftNavButton->setHidden(true);
    crop->delegate = weakAs<CameraViewController>();
    addChild(crop);
    crop->view()->setFrame(view()->frame());
    auto root = view();
    const auto& subviews = root->subviews();
    // With the views as viewDidLoad stacked them, the card has index 3. Inserting there puts the
    // crop screen above the camera picture and the hint but below the card, which can then show
    // over it. If the card were not found, the index would be the end of the list.
    const auto cardIndex = static_cast<std::size_t>(
        std::find(subviews.begin(), subviews.end(), equationCardContainer) - subviews.begin());
    root->insertSubview(crop->view(), cardIndex);
    crop->didMoveToParent(this);
    // Set before updateTitle, which looks at this pointer to choose the crop screen's title.
    cropImageViewController = crop;
    updateTitle();
    canShowTabBar() = false;
    // A library picture needs no camera, so the overlay about the missing permission is hidden
    // while cropping; closeCropScreen shows it again.
    if (auto overlay = camearNoPermissionView.lock()) {
        overlay->setHidden(true);
    }
    flashButton->setHidden(true);
}

void CameraViewController::cropImageViewControllerDidCancel(CropImageViewController& crop) {
    // The viewfinder is taken back before the crop screen is closed, so that this screen has it in
    // its own container when the photo state is drawn.
    finderView = crop.cropView->finderView;
    setupFinderView();
    closeCropScreen();
}

// Undoes showCropScreen in reverse: the child is told, its view is removed, then the link to the
// parent is cut. With no crop screen open it does nothing.
void CameraViewController::closeCropScreen() {
    auto crop = cropImageViewController.lock();
    if (!crop) {
        return;
    }
    crop->willMoveToParent(nullptr);
    crop->view()->removeFromSuperview();
    crop->removeFromParent();
    // The local `crop` keeps the object alive until this function returns, so the weak pointer
    // must be cleared by hand. Otherwise updateTitle would keep the crop title, and showPhotoState
    // would hide the menu button again.
    cropImageViewController.reset();
    updateTitle();
    canShowTabBar() = true;
    if (auto overlay = camearNoPermissionView.lock()) {
        overlay->setHidden(false);
    }
    flashButton->setHidden(!flashAvailable());
    leftNavButton->setHidden(false);
    setUIState(UIState::photo);
    post(NavigationNotification::popToRoot);
}

// The crop screen's counterpart to takePhoto and its photo callback, with the same checks for
// connection and state. The crop screen stays open meanwhile, and its controls are hidden by the
// recognize state.
void CameraViewController::cropImageViewControllerDidRender(CropImageViewController&,
                                                            const Image& image, Rect finderRect) {
    if (!isInternetAvailable) {
        setUIState(UIState::photo);
        showSnackbar("internetNotConnectedMsg");
        return;
    }
    if (currentUIState != UIState::photo) {
        return;
    }
    setUIState(UIState::recognize);
    // The rendered picture is upright and in the screen's points: the viewfinder's rectangle
    // cuts it directly.
    const Image cut = cropped(image, finderRect);
    // A rectangle that meets no part of the picture leaves nothing to send. failRecognition then
    // returns to the photo state, where the crop controls are shown again for another try.
    if (!cut.hasPixels()) {
        failRecognition();
        return;
    }
    recognize(cut);
    try {
        // Reading the picture does not depend on the torch, so a failure here is ignored as it is
        // after a photo.
        turnTorchOff();
    } catch (const sys::camera::CaptureDeviceError&) {
    }
}

} // namespace velmora
