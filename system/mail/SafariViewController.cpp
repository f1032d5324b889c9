/*
 * Builds an in-app browser from a bar, a web view and a failure message, and keeps them in step
 * with the web view's navigation callbacks. Loading the view creates the parts and starts the
 * page; a failed load fills and shows the message over the page area, a finished one hides it
 * again. Without a web engine the web view stays null and the same message shows at once, so code
 * that touches the web view checks it first.
 */
#include "system/mail/SafariViewController.hpp"

#include "system/ui/ConsoleLog.hpp"

#include <algorithm>

namespace sys::mail {

namespace {

using sys::ui::Color;
using sys::ui::Font;
using sys::ui::FontWeight;

constexpr double barHeight = 50;
constexpr double doneWidth = 72;
// The failure message's side margins and its widest line.
constexpr double messageMargin = 32;
constexpr double messageMaxWidth = 480;

Color platformBlue() {
    return Color::sRGB(0, 0.48, 1, 1);
}

} // namespace

// The web view is given a plain pointer to this controller and may outlive it through another
// owner, so the pointer is cleared before it dangles.
SafariViewController::~SafariViewController() {
    if (webView_) {
        webView_->setNavigationDelegate(nullptr);
    }
}

void SafariViewController::setPreferredControlTintColor(std::optional<Color> color) {
    controlTint_ = color;
    applyTint();
}

void SafariViewController::done() {
    // The completion holds a shared pointer to the browser, because the dismissal may release its
    // last other owner before the delegate is called. The delegate is read only at that point.
    auto self = sharedAs<SafariViewController>();
    dismiss(true, [self] {
        if (self->delegate_) {
            self->delegate_->didFinish(*self);
        }
    });
}

void SafariViewController::viewDidLoad() {
    view()->setBackgroundColor(Color::white());
    if (const auto reason = sys::web::webEngineUnavailableReason()) {
        sys::ui::consoleLog("The in-app browser cannot show " + url_.absoluteString() + ": " +
                            *reason);
    } else {
        webView_ = sys::ui::make<sys::web::WebView>();
        webView_->setNavigationDelegate(this);
        view()->addSubview(webView_);
    }
    // Subviews stack in the order they are added: the message must cover the web view, and the bar
    // comes last.
    makeFailureMessage();
    makeBar();
    // Loading starts last, since a navigation callback uses the failure views and would meet null
    // pointers if it came before they exist.
    if (webView_) {
        webView_->load(url_);
    } else {
        showFailure("This device cannot show web pages.");
    }
}

void SafariViewController::makeBar() {
    // The browser's bar, as the platform draws it: light grey under the status bar too, a
    // hairline below, "Done" on the leading side and the site's host in the middle.
    bar_ = sys::ui::make<sys::ui::View>();
    bar_->setBackgroundColor(Color::sRGB(0.97, 0.97, 0.97, 1));
    view()->addSubview(bar_);
    hairline_ = sys::ui::make<sys::ui::View>();
    hairline_->setBackgroundColor(Color::sRGB(0, 0, 0, 0.2));
    bar_->addSubview(hairline_);
    address_ = sys::ui::make<sys::ui::Label>();
    // A URL without a host, such as about:blank, shows its full text instead.
    address_->setText(url_.host().value_or(url_.absoluteString()));
    address_->setFont(Font::systemFont(15, FontWeight::regular));
    address_->setTextAlignment(sys::ui::TextAlignment::center);
    bar_->addSubview(address_);
    done_ = sys::ui::make<sys::ui::Button>();
    done_->setTitle("Done", sys::ui::normalState);
    done_->titleLabel()->setFont(Font::systemFont(17, FontWeight::semibold));
    done_->addAction([this](sys::ui::Control&) { done(); }, sys::ui::touchUpInside);
    bar_->addSubview(done_);
    applyTint();
}

void SafariViewController::makeFailureMessage() {
    // Over the page area, hidden until a load fails: a title and, below it, why.
    failure_ = sys::ui::make<sys::ui::View>();
    failure_->setBackgroundColor(Color::white());
    failure_->setHidden(true);
    view()->addSubview(failure_);
    failureTitle_ = sys::ui::make<sys::ui::Label>();
    failureTitle_->setText(std::string(cannotOpenPageTitle));
    failureTitle_->setFont(Font::systemFont(22, FontWeight::semibold));
    failureTitle_->setTextColor(Color::sRGB(0.2, 0.2, 0.2, 1));
    failureTitle_->setTextAlignment(sys::ui::TextAlignment::center);
    failureTitle_->setNumberOfLines(0);
    failure_->addSubview(failureTitle_);
    failureReason_ = sys::ui::make<sys::ui::Label>();
    failureReason_->setFont(Font::systemFont(15, FontWeight::regular));
    failureReason_->setTextColor(Color::sRGB(0.43, 0.43, 0.45, 1));
    failureReason_->setTextAlignment(sys::ui::TextAlignment::center);
    failureReason_->setNumberOfLines(0);
    failure_->addSubview(failureReason_);
}

// Before the view loads there is no button, so the colour waits in controlTint_ until makeBar
// calls this.
void SafariViewController::applyTint() {
    if (done_) {
        done_->setTitleColor(controlTint_.value_or(platformBlue()), sys::ui::normalState);
    }
}

// In a 390 by 844 view with insets of 47 on top and 34 below, the bar ends at 97, "Done" starts at
// y 50, the host is 390 - 2 * 88 = 214 wide and the page is 747 high, since the bottom inset is
// not taken off.
void SafariViewController::viewWillLayoutSubviews() {
    const sys::ui::Rect bounds = view()->bounds();
    const sys::ui::EdgeInsets insets = view()->safeAreaInsets();
    const double barBottom = insets.top + barHeight;
    bar_->setFrame({{0, 0}, {bounds.size.width, barBottom}});
    hairline_->setFrame({{0, barBottom - 0.5}, {bounds.size.width, 0.5}});
    const double line = insets.top + (barHeight - 44) / 2;
    done_->setFrame({{insets.left + 8, line}, {doneWidth, 44}});
    // Centred on the screen, clear of "Done" on either side.
    const double side = 8 + doneWidth + 8;
    const double usable = bounds.size.width - insets.left - insets.right;
    address_->setFrame({{insets.left + side, line}, {std::max(0.0, usable - 2 * side), 44}});

    const sys::ui::Rect page{{0, barBottom},
                             {bounds.size.width, std::max(0.0, bounds.size.height - barBottom)}};
    if (webView_) {
        webView_->setFrame(page);
    }
    failure_->setFrame(page);
    // The title and the reason, one above the other, centred in the page area.
    const double width = std::min(messageMaxWidth, std::max(0.0, usable - 2 * messageMargin));
    // The width is settled first because wrapped text gets its height from it: 390 - 2 * 32 = 326
    // on a phone, at most 480 on wide screens. The 10'000 leaves the height practically free.
    const double titleHeight = failureTitle_->sizeThatFits({width, 10'000}).height;
    const double reasonHeight = failureReason_->sizeThatFits({width, 10'000}).height;
    const double gap = 8;
    // Text taller than the page area starts at its top edge rather than reaching up behind the
    // bar.
    const double top = std::max(0.0, (page.height() - titleHeight - gap - reasonHeight) / 2);
    const double x = insets.left + (usable - width) / 2;
    failureTitle_->setFrame({{x, top}, {width, titleHeight}});
    failureReason_->setFrame({{x, top + titleHeight + gap}, {width, reasonHeight}});
}

void SafariViewController::decidePolicyFor(sys::web::WebView&,
                                           const sys::web::NavigationAction& action,
                                           sys::web::NavigationDecisionHandler decisionHandler) {
    // An action without a URL is cancelled too, and the handler is called exactly once on either
    // path.
    const bool opens = action.url && (action.url->isWebURL() || action.url->scheme() == "about");
    decisionHandler(opens ? sys::web::NavigationActionPolicy::allow
                          : sys::web::NavigationActionPolicy::cancel);
}

void SafariViewController::didFinishNavigation(sys::web::WebView&) {
    failure_->setHidden(true);
}

void SafariViewController::didFailNavigation(sys::web::WebView&, const std::string& error) {
    showFailure(error);
}

void SafariViewController::showFailure(const std::string& reason) {
    failureReason_->setText(reason);
    failure_->setHidden(false);
    // The labels' heights follow their text, so a new reason needs another layout pass.
    view()->setNeedsLayout();
}

} // namespace sys::mail
