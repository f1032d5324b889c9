#include "Velmora/Solutions/LocalStepsContentView.hpp"

#include "Velmora/Main/PageSheetContainerController.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/StoredFlag.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "Velmora/Shared/WebViewPicture.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/Locale.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/Window.hpp"

#include <algorithm>
#include <cmath>

namespace velmora {

using namespace sys::ui;
using sys::web::NavigationActionPolicy;

namespace {

bool isPad() {
    return Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad;
}

double keyWindowBottomInset() {
    const auto window = Application::shared().keyWindow();
    return window ? window->safeAreaInsets().bottom : 0;
}

} // namespace

LocalStepsContentView::LocalStepsContentView(std::string html, sys::UserDefaults defaults)
    : html_(std::move(html))
    , defaults_(std::move(defaults)) {}

LocalStepsContentView::~LocalStepsContentView() {
    if (webView) {
        webView->setNavigationDelegate(nullptr);
    }
}

std::string LocalStepsContentView::dontShowEnglishOnlyNotifyKey() {
    return sys::Bundle::main().bundleIdentifier().value_or("") + ".dontShowEnglishOnlyNotify";
}

double LocalStepsContentView::bottomFadeHeight() const {
    return isPad() ? 96 : keyWindowBottomInset() + 96;
}

void LocalStepsContentView::didInit() {
    View::didInit();
    container = make<View>();
    container->setBackgroundColor(Color::white());
    container->layer()->setCornerRadius(12);
    container->setClipsToBounds(true);
    addSubview(container);

    topFade = HeaderFooterGradientView::makeFade({0.5, 0}, {0.5, 1});
    container->addSubview(topFade);
    titleLabel = make<Label>();
    TextAttributesStyle titleStyle;
    titleStyle.fontName = "SFProText-Bold";
    titleStyle.fontSize = 15;
    titleStyle.color = colorWithHex("#1b1b1b");
    titleStyle.kern = -0.47;
    titleStyle.lineHeight = 24;
    titleLabel->setAttributedText(
        styledText(sys::Bundle::main().localizedString("steps.detail.page.title"), titleStyle));
    topFade->addSubview(titleLabel);

    std::weak_ptr<LocalStepsContentView> weakSelf = weakAs<LocalStepsContentView>();
    const auto close = [weakSelf](Control&) {
        if (auto self = weakSelf.lock()) {
            self->closeAction();
        }
    };
    if (isPad()) {
        closeButton = make<Button>(ButtonType::system);
        closeButton->setTitle("✕", normalState);
        closeButton->setTitleColor(colorWithHex("#d4d6e0"), normalState);
        closeButton->setAccessibilityIdentifier(closeIdentifier);
        closeButton->addAction(close, touchUpInside);
        topFade->addSubview(closeButton);
    } else {
        grabber = make<View>();
        grabber->layer()->setCornerRadius(2);
        grabber->setClipsToBounds(true);
        grabber->setBackgroundColor(colorWithHex("#cfd6e6"));
        grabber->setAccessibilityIdentifier(grabberIdentifier);
        topFade->addSubview(grabber);
    }

    bottomFade = HeaderFooterGradientView::makeFade({0.5, 1}, {0.5, 0});
    container->addSubview(bottomFade);
    actionButton = make<Button>(ButtonType::system);
    TextAttributesStyle actionStyle;
    actionStyle.fontName = "SFProText-Bold";
    actionStyle.fontSize = 17;
    actionStyle.color = Color::white();
    actionStyle.kern = -0.03;
    actionStyle.alignment = TextAlignment::center;
    actionButton->setAttributedTitle(
        styledText(sys::Bundle::main().localizedString("steps.detail.page.actionButtonTitle"),
                   actionStyle),
        normalState);
    actionButton->setBackgroundColor(colorWithHex("#0084ff"));
    actionButton->layer()->setCornerRadius(12);
    actionButton->setAccessibilityIdentifier(actionIdentifier);
    actionButton->addAction(close, touchUpInside);
    bottomFade->addSubview(actionButton);

    const bool english = sys::Locale::current().languageCode() == "en";
    noticeHeight_ =
        english || storedFlag(defaults_, dontShowEnglishOnlyNotifyKey()) ? 0 : noticeHeight;
    notificationView = make<articles::ArticleNotificationView>(
        sys::Bundle::main().localizedString("articles.notification.englishOnly"));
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
    const double height = isPad() ? limit : std::min(natural, limit);
    container->setFrame(Rect{{0, area.height() - height}, {width, height}});

    topFade->setFrame(Rect{{0, 0}, {width, topFadeHeight}});
    bottomFade->setFrame(Rect{{0, height - bottom}, {width, bottom}});
    const Size title = titleLabel->sizeThatFits({width, topFadeHeight});
    titleLabel->setFrame(
        Rect{{(width - title.width) / 2, (topFadeHeight - title.height) / 2 + (isPad() ? 0 : 12)},
             title});
    if (closeButton) {
        closeButton->setFrame(Rect{{width - 16 - 24, titleLabel->frame().midY() - 12}, {24, 24}});
    }
    if (grabber) {
        grabber->setFrame(Rect{{(width - 40) / 2, 8}, {40, 4}});
    }
    actionButton->setFrame(Rect{{16, 16}, {std::max(0.0, width - 32), 64}});

    const double inner = std::max(0.0, width - 32);
    notificationView->setFrame(Rect{{16, topFadeHeight}, {inner, noticeHeight_}});
    const double pageTop = topFadeHeight + noticeHeight_ + 16;
    webView->setFrame(
        Rect{{16, pageTop}, {inner, std::max(minimumPageHeight, height - bottom - pageTop)}});
}

void LocalStepsContentView::decidePolicyFor(sys::web::WebView&,
                                            const sys::web::NavigationAction& action,
                                            sys::web::NavigationDecisionHandler decisionHandler) {
    // Only the load of the given text; the page's links never replace it. Web links open in
    // the browser, other schemes nowhere.
    if (!initialLoadAllowed_) {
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
                                    self->pageHeight_ = std::max(minimumPageHeight, *height);
                                    self->setNeedsLayout();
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
            self->noticeHeight_ = 0;
            self->setNeedsLayout();
            self->layoutIfNeeded();
        }
    });
}

void LocalStepsContentView::closeAction() {
    auto shown = controller.lock();
    if (!shown) {
        return;
    }
    if (auto sheet = std::dynamic_pointer_cast<PageSheetContainerController>(shown)) {
        std::weak_ptr<PageSheetContainerController> weakSheet = sheet;
        sheet->close([weakSheet](bool) {
            if (auto closing = weakSheet.lock()) {
                closing->dismiss(false);
            }
        });
        return;
    }
    shown->dismiss(true);
}

} // namespace velmora
