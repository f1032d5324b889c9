/*
 * Shows one article as a picture above a white card, where a web view renders the article's HTML
 * and placeholder lines stand in until it has loaded. viewDidLoad builds the views and starts the
 * load; the web view then calls back through decidePolicyFor, which sorts links into actions, web
 * addresses and refusals, and through didFinishNavigation, which removes the placeholder. While
 * the page is on screen, scrolling changes the height constraint of the picture, and the card and
 * the gradient follow it through their own constraints.
 */
#include "Velmora/Articles/Controllers/ArticleDetailsViewController.hpp"

#include "Velmora/Articles/Articles.hpp"
#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/RoundCorners.hpp"
#include "platform/device/QeltDevice.hpp"
#include "system/sdk/skeleton/Skeleton.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/GradientLayer.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"

#include <algorithm>

namespace velmora::articles {

using namespace sys::ui;
namespace skeleton = sys::sdk::skeleton;

namespace {

constexpr std::string_view actionPrefix = "action://";

// The white card of the content: its two top corners rounded by 12 at every layout.
class WebContentWrapperView : public View {
public:
    void layoutSubviews() override {
        View::layoutSubviews();
        setBackgroundColor(Color::white());
        roundCorners(*this, minXMinYCorner | maxXMinYCorner, 12);
    }
};

// The dark gradient behind the navigation bar; it takes no touches.
class NavigationView : public View {
public:
    void didInit() override {
        View::didInit();
        setUserInteractionEnabled(false);
        // The cast holds because makeLayer below creates a GradientLayer for this view.
        auto& gradient = static_cast<GradientLayer&>(*layer());
        gradient.setColors(
            std::vector{Color::sRGB(0, 0, 0, 0.8), Color::sRGB(0, 0, 0, 0.3), Color::clear()});
        gradient.setLocations(std::vector{0.0, 0.4, 1.0});
        // The gradient runs from the middle of the top edge to the middle of the bottom edge:
        // black at 0.8, down to 0.3 at 40 percent of the height, then clear.
        gradient.setStartPoint({0.5, 0});
        gradient.setEndPoint({0.5, 1});
    }

protected:
    std::shared_ptr<Layer> makeLayer() const override { return make<GradientLayer>(); }
};

// Removes every occurrence of `prefix` from `text`.
std::string withoutEvery(std::string text, std::string_view prefix) {
    for (auto at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
        text.erase(at, prefix.size());
    }
    return text;
}

} // namespace

// Adds the "hidden" class to elements whose data-action is "subscription". The script runs more
// than once on the same page, and the test for the class keeps a second run from toggling the
// elements back into view.
const std::string ArticleDetailsViewController::hideActionElementsScript =
    "(function () {\n"
    "  var actions = [\"subscription\"];\n"
    "  document.querySelectorAll(\"[data-action]\").forEach(function (element) {\n"
    "    if (actions.indexOf(element.getAttribute(\"data-action\")) >= 0 &&\n"
    "        !element.classList.contains(\"hidden\")) {\n"
    "      element.classList.toggle(\"hidden\");\n"
    "    }\n"
    "  });\n"
    "})();";

ArticleDetailsViewController::Environment ArticleDetailsViewController::Environment::live() {
    return Environment{
        [] { return qelt::QeltDevice::current().isIPad(); },
        [](const std::string& action) { Articles::handleAction(action); },
    };
}

ArticleDetailsViewController::ArticleDetailsViewController(Article article, Environment environment)
    : article(std::move(article))
    , imageView(make<ArticleImageView>())
    , webContentWrapperView(make<WebContentWrapperView>())
    , webView(make<sys::web::WebView>())
    , navigationView(make<NavigationView>())
    , skeletonLoadingLabel(make<Label>())
    , environment_(std::move(environment)) {}

ArticleDetailsViewController::~ArticleDetailsViewController() {
    // viewDidLoad gave the web view a plain pointer to this controller, so it is cleared in case
    // the web view outlives the controller.
    webView->setNavigationDelegate(nullptr);
}

void ArticleDetailsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // 1. Navigation: the back item is white over the dark gradient that the app's transparent
    // navigation bar lets show.
    navigationItem()->setLeftBarButtonItem(imageBarButtonItem("articles.image.back", Color::white(),
                                                              shared_from_this(), "backAction"));

    // 2. Views.
    auto root = view();
    root->setBackgroundColor(colorWithHex("#edf1f6"));
    auto scroll = webView->scrollView();
    // Automatic adjustment is off, so the bottom safe area has to be added by hand below.
    scroll->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::never);
    double bottomSafeArea = 0;
    if (auto window = Application::shared().keyWindow()) {
        bottomSafeArea = window->safeAreaInsets().bottom;
    }
    auto insets = scroll->contentInset();
    // Leaves 16 points below the end of the text: a safe area of 34 gives 50, and no key window
    // gives 16.
    insets.bottom = bottomSafeArea + 16;
    scroll->setContentInset(insets);
    webView->setBackgroundColor(Color::white());
    // Set before the content is loaded at the end of this method, so the callbacks for that first
    // load reach this controller.
    webView->setNavigationDelegate(this);
    // Zero means no limit on the number of lines. The label gets no text: it gives the placeholder
    // lines their place and size.
    skeletonLoadingLabel->setNumberOfLines(0);
    // Later subviews lie above earlier ones, so the gradient comes last to cover the picture.
    for (const auto& part :
         {std::shared_ptr<View>(imageView), webContentWrapperView, navigationView}) {
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(part);
    }
    for (const auto& part :
         {std::shared_ptr<View>(skeletonLoadingLabel), std::shared_ptr<View>(webView)}) {
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        webContentWrapperView->addSubview(part);
    }

    // 3. Layout.
    imageViewHeightConstraint = imageView->heightAnchor().constraint(imageHeight);
    // The card reaches from the picture's bottom edge to the bottom of the page, so a picture 40
    // points lower in height gives the web view 40 points more. The gradient is 16 points taller
    // than the picture and so overlaps the top of the card.
    std::vector<std::shared_ptr<LayoutConstraint>> constraints{
        imageView->topAnchor().constraint(root->topAnchor()),
        imageView->leftAnchor().constraint(root->leftAnchor()),
        imageView->rightAnchor().constraint(root->rightAnchor()),
        imageViewHeightConstraint,
        webContentWrapperView->topAnchor().constraint(imageView->bottomAnchor()),
        webContentWrapperView->leftAnchor().constraint(root->leftAnchor()),
        webContentWrapperView->rightAnchor().constraint(root->rightAnchor()),
        webContentWrapperView->bottomAnchor().constraint(root->bottomAnchor()),
        skeletonLoadingLabel->topAnchor().constraint(webContentWrapperView->topAnchor(), 32),
        skeletonLoadingLabel->heightAnchor().constraint(56),
        webView->topAnchor().constraint(webContentWrapperView->topAnchor()),
        webView->leftAnchor().constraint(webContentWrapperView->leftAnchor()),
        webView->rightAnchor().constraint(webContentWrapperView->rightAnchor()),
        webView->bottomAnchor().constraint(webContentWrapperView->bottomAnchor()),
        navigationView->topAnchor().constraint(root->topAnchor()),
        navigationView->leadingAnchor().constraint(root->leadingAnchor()),
        navigationView->trailingAnchor().constraint(root->trailingAnchor()),
        navigationView->heightAnchor().constraint(imageView->heightAnchor(), 1, 16),
    };
    if (environment_.isIPad()) {
        constraints.push_back(skeletonLoadingLabel->centerXAnchor().constraint(
            webContentWrapperView->centerXAnchor()));
        constraints.push_back(skeletonLoadingLabel->widthAnchor().constraint(480));
    } else {
        constraints.push_back(
            skeletonLoadingLabel->leftAnchor().constraint(webContentWrapperView->leftAnchor(), 16));
        // The constant is negative because the right edge moves inwards: on a card 390 wide the
        // label runs from 16 to 374.
        constraints.push_back(skeletonLoadingLabel->rightAnchor().constraint(
            webContentWrapperView->rightAnchor(), -16));
    }
    // Constraints between views need a common ancestor, so this comes after the views have been
    // added.
    LayoutConstraint::activate(constraints);

    // 4. Placeholder lines over the card until the content has loaded.
    skeleton::setSkeletonable(*webContentWrapperView, true);
    skeleton::setSkeletonable(*webView, true);
    // The web view lies over the label, so it has to be hidden for the placeholder lines to be
    // seen.
    skeleton::skeletonLook(*webView).isHiddenWhenSkeletonIsActive = true;
    skeleton::setSkeletonable(*skeletonLoadingLabel, true);
    auto& lines = skeleton::skeletonLook(*skeletonLoadingLabel);
    // On the 480-wide label of an iPad the last line is 336 wide.
    lines.lastLineFillPercent = 70;
    lines.lineSpacing = 2;
    lines.lineCornerRadius = 8;
    // Shown on the card, the same view that didFinishNavigation later passes to hideSkeleton.
    skeleton::showAnimatedGradientSkeleton(
        *webContentWrapperView, {colorWithHex("#eaeaea", 0.5), colorWithHex("#c3c3c3", 0.5)},
        {skeleton::SlideDirection::leftRight, 1.5},
        skeleton::SkeletonTransition::crossDissolve(0.25));

    // 5. Content: pictures come only from http and https addresses.
    if (article.image.isWebURL()) {
        imageView->loadImage(article.image);
    }
    webView->loadHTMLString(article.content, std::nullopt);
}

void ArticleDetailsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The status bar style is held by the main controller, not by this page, so it is set at each
    // appearance.
    if (auto main = activeMainViewController()) {
        main->statusBarStyle = StatusBarStyle::lightContent;
        main->setNeedsStatusBarAppearanceUpdate();
    }
    std::weak_ptr<ArticleDetailsViewController> weakSelf = weakAs<ArticleDetailsViewController>();
    // This controller owns the observer, so a strong capture in the callback would make a cycle
    // and keep both alive.
    webViewContentOffsetObserver = webView->scrollView()->observeContentOffset([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->followScroll();
        }
    });
    // Covers a return to a page that is already loaded; didFinishNavigation does the same after a
    // load.
    hideActionElements();
}

void ArticleDetailsViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Ends the scroll following while the page is away; viewWillAppear starts a new observer.
    webViewContentOffsetObserver.reset();
}

bool ArticleDetailsViewController::perform(std::string_view selector, Object* sender) {
    // The text must match the selector given to the back item in viewDidLoad.
    if (selector == "backAction") {
        backAction();
        return true;
    }
    return ViewController::perform(selector, sender);
}

void ArticleDetailsViewController::backAction() {
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void ArticleDetailsViewController::followScroll() {
    // The constraint is made in viewDidLoad, so there is nothing to change before that.
    if (!imageViewHeightConstraint) {
        return;
    }
    const double y = webView->scrollView()->contentOffset().y;
    // Scrolled by 30, the picture is imageHeight - 30 high, but never below smallestImageHeight. A
    // negative offset, as when the content is pulled down past its top, leaves the full height.
    imageViewHeightConstraint->setConstant(y > 0 ? std::max(imageHeight - y, smallestImageHeight)
                                                 : imageHeight);
}

void ArticleDetailsViewController::hideActionElements(std::function<void()> completion) {
    // The script's result is not looked at, so the completion runs even when the script fails and
    // the placeholder does not depend on its success.
    webView->evaluateJavaScript(hideActionElementsScript, [completion = std::move(completion)](
                                                              const sys::web::ScriptResult&) {
        if (completion) {
            completion();
        }
    });
}

void ArticleDetailsViewController::decidePolicyFor(
    sys::web::WebView&, const sys::web::NavigationAction& action,
    sys::web::NavigationDecisionHandler decisionHandler) {
    using sys::web::NavigationActionPolicy;
    // Every path through this method calls the decision handler exactly once, as WebKit requires.
    if (!action.url) {
        decisionHandler(NavigationActionPolicy::cancel);
        return;
    }
    const std::string& address = action.url->absoluteString();
    if (address.starts_with(actionPrefix)) {
        environment_.handleAction(withoutEvery(address, actionPrefix));
        decisionHandler(NavigationActionPolicy::cancel);
        return;
    }
    // The content itself (loaded with no base URL) and the web; nothing else.
    const auto scheme = action.url->scheme();
    // "about:blank" has to stay allowed or the article itself would not load. Schemes such as
    // "mailto" or "file" are cancelled.
    const bool allowed = address == "about:blank" || scheme == "http" || scheme == "https";
    decisionHandler(allowed ? NavigationActionPolicy::allow : NavigationActionPolicy::cancel);
}

void ArticleDetailsViewController::didFinishNavigation(sys::web::WebView&) {
    std::weak_ptr<ArticleDetailsViewController> weakSelf = weakAs<ArticleDetailsViewController>();
    // The placeholder goes away in the script's completion, so the elements are hidden before the
    // content is uncovered. The page may be closed before the script answers, hence the weak
    // reference.
    hideActionElements([weakSelf] {
        if (auto self = weakSelf.lock()) {
            skeleton::hideSkeleton(*self->webContentWrapperView, true,
                                   skeleton::SkeletonTransition::crossDissolve(0.25));
        }
    });
}

} // namespace velmora::articles
