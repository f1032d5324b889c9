/*
 * Builds a bottom card with a dismissible notice above a web page and sizes the card from the
 * page's own scroll height. didInit creates the subviews and starts the load; when the load
 * finishes, one script call leads to a second that reads the height, stores it in pageHeight_ and
 * forces a layout. noticeHeight_ and pageHeight_ are the shared state: other methods change them,
 * and layoutSubviews turns them into frames.
 */
#include "Velmora/Solutions/LocalStepsContentView.hpp"

#include "Velmora/Shared/StoredFlag.hpp"
#include "Velmora/Shared/WebViewPicture.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/Locale.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/Application.hpp"

#include <algorithm>
#include <cmath>

namespace velmora {

using namespace sys::ui;
using sys::web::NavigationActionPolicy;

LocalStepsContentView::LocalStepsContentView(std::string html, sys::UserDefaults defaults)
    : StepsCardView({actionIdentifier, closeIdentifier, grabberIdentifier})
    , html_(std::move(html))
    , defaults_(std::move(defaults)) {}

// webView is a public shared pointer, so it can outlive the card while still holding the card as
// its delegate; clearing that here prevents a dangling pointer. It is null if didInit never ran.
LocalStepsContentView::~LocalStepsContentView() {
    if (webView) {
        webView->setNavigationDelegate(nullptr);
    }
}

std::string LocalStepsContentView::dontShowEnglishOnlyNotifyKey() {
    return sys::Bundle::main().bundleIdentifier().value_or("") + ".dontShowEnglishOnlyNotify";
}

void LocalStepsContentView::didInit() {
    StepsCardView::didInit();
    std::weak_ptr<LocalStepsContentView> weakSelf = weakAs<LocalStepsContentView>();
    const bool english = sys::Locale::current().languageCode() == "en";
    // The notice view is created even when this height is 0, so layout can always set its frame
    // without a null check.
    noticeHeight_ =
        english || storedFlag(defaults_, dontShowEnglishOnlyNotifyKey()) ? 0 : noticeHeight;
    notificationView = make<articles::ArticleNotificationView>(
        sys::Bundle::main().localizedString("articles.notification.englishOnly"));
    // Without clipping, the text and close button would still be drawn outside a frame of zero
    // height.
    notificationView->setClipsToBounds(true);
    notificationView->closeButton->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->dontShowEnglishOnlyNotify();
            }
        },
        touchUpInside);
    container->addSubview(notificationView);

    webView = make<sys::web::WebView>();
    webView->setOpaque(false);
    webView->setBackgroundColor(Color::clear());
    // The delegate is set before the load starts because decidePolicyFor must see that first
    // navigation and spend its single permission on it.
    webView->setNavigationDelegate(this);
    container->insertSubview(webView, 0);
    webView->loadHTMLString(html_, std::nullopt);
}

void LocalStepsContentView::layoutSubviews() {
    View::layoutSubviews();
    const Rect area = bounds();
    const double width = area.width();
    const double bottom = bottomFadeHeight();
    const double topMargin = safeAreaInsets().top + layoutMargins().top;

    // On a tablet the card reaches the top margin; on a phone it is as tall as its page, up to
    // its gap below the top margin.
    const double natural = topFadeHeight + noticeHeight_ + 16 + pageHeight_ + bottom;
    const double limit = std::max(0.0, area.height() - topMargin - (isPad() ? 0 : phoneTopGap));
    // For example, on a phone 800 tall with a top margin of 60, the limit is 800 − 60 − 52 = 688.
    // A 40-point notice, a 500-point page and a bottom fade of 30 need 56 + 40 + 16 + 500 + 30 =
    // 642, so the card starts at y 158; a 600-point page would need 742 and is held to 688.
    const double height = isPad() ? limit : std::min(natural, limit);
    layoutCard(Rect{{0, area.height() - height}, {width, height}}, topFadeHeight);

    const double inner = std::max(0.0, width - 32);
    notificationView->setFrame(Rect{{16, topFadeHeight}, {inner, noticeHeight_}});
    const double pageTop = topFadeHeight + noticeHeight_ + 16;
    // The page takes what is left between the notice and the bottom fade: 642 − 30 − 112 = 500 in
    // the uncapped example, 546 in the capped one.
    webView->setFrame(
        Rect{{16, pageTop}, {inner, std::max(minimumPageHeight, height - bottom - pageTop)}});
}

void LocalStepsContentView::decidePolicyFor(sys::web::WebView&,
                                            const sys::web::NavigationAction& action,
                                            sys::web::NavigationDecisionHandler decisionHandler) {
    // Only the load of the given text; the page's links never replace it. Web links open in
    // the browser, other schemes nowhere.
    if (!initialLoadAllowed_) {
        // Set on the first request and never reset, so every later navigation falls through to the
        // cancel below.
        initialLoadAllowed_ = true;
        decisionHandler(NavigationActionPolicy::allow);
        return;
    }
    if (action.url && (action.url->scheme() == "http" || action.url->scheme() == "https")) {
        Application::shared().open(*action.url);
    }
    decisionHandler(NavigationActionPolicy::cancel);
}

void LocalStepsContentView::didFinishNavigation(sys::web::WebView&) {
    std::weak_ptr<LocalStepsContentView> weakSelf = weakAs<LocalStepsContentView>();
    // The ready state itself is not looked at; a result that holds a value only shows that the
    // page answers scripts, and then it is measured.
    webView->evaluateJavaScript(
        "document.readyState", [weakSelf](const sys::web::ScriptResult& result) {
            auto self = weakSelf.lock();
            if (self && std::holds_alternative<sys::web::ScriptValue>(result)) {
                self->measurePage();
            }
        });
}

void LocalStepsContentView::measurePage() {
    std::weak_ptr<LocalStepsContentView> weakSelf = weakAs<LocalStepsContentView>();
    webView->evaluateJavaScript("document.body.scrollHeight",
                                [weakSelf](const sys::web::ScriptResult& result) {
                                    auto self = weakSelf.lock();
                                    const auto* value = std::get_if<sys::web::ScriptValue>(&result);
                                    const double* height = value ? value->get<double>() : nullptr;
                                    // Anything but a finite number leaves the page at its height.
                                    if (!self || !height || !std::isfinite(*height)) {
                                        return;
                                    }
                                    // A page that reports 80 is stored as 120, so pageHeight_
                                    // never drops below the minimum.
                                    self->pageHeight_ = std::max(minimumPageHeight, *height);
                                    self->setNeedsLayout();
                                    // Layout runs now rather than on the next pass, so the web
                                    // view already has its new frame when it is handed to
                                    // retakePictureAtViewSize.
                                    self->layoutIfNeeded();
                                    self->webView->layoutIfNeeded();
                                    retakePictureAtViewSize(self->webView, 3);
                                });
}

void LocalStepsContentView::dontShowEnglishOnlyNotify() {
    defaults_.set(true, dontShowEnglishOnlyNotifyKey());
    std::weak_ptr<LocalStepsContentView> weakSelf = weakAs<LocalStepsContentView>();
    Animation::animate(0.3, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            // The layout is forced inside the animation block so that the frame changes are
            // animated. A tablet card keeps its height and the page gains the notice's 40 points;
            // an uncapped phone card shrinks by them.
            self->noticeHeight_ = 0;
            self->setNeedsLayout();
            self->layoutIfNeeded();
        }
    });
}

} // namespace velmora
