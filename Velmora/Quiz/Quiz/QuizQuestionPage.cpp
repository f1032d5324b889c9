/*
 * Shows a question's HTML in a web view, or as plain text in a label when no web engine is
 * available, and reports the height the content needs. In the web view, `show` runs a clearing
 * script and loads the page; when loading ends, `didFinishNavigation` shrinks wide formulas,
 * measures the page and calls `onHeight_`. The label is measured within `show` itself. Script
 * callbacks can outlive the page, so they test the shared `alive_` flag before using it.
 */
#include "Velmora/Quiz/Quiz/QuizQuestionPage.hpp"

#include "Velmora/Shared/ViewUtilities.hpp"
#include "Velmora/Shared/WebViewPicture.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Screen.hpp"

#include <cmath>

namespace velmora {

namespace {

std::shared_ptr<sys::web::WebView> makeWebView() {
    if (sys::web::webEngineUnavailableReason()) {
        return nullptr;
    }
    return sys::ui::make<sys::web::WebView>();
}

// Made only when there is no web view, so exactly one of the two exists.
std::shared_ptr<sys::ui::Label> makeTextLabel(bool needed) {
    if (!needed) {
        return nullptr;
    }
    auto label = sys::ui::make<sys::ui::Label>();
    label->setNumberOfLines(0);
    label->setTextAlignment(sys::ui::TextAlignment::center);
    label->setTextColor(sys::ui::Color::white());
    label->setFont(sys::ui::Font("SFProDisplay-Regular", 20));
    return label;
}

// Shrinks each formula wider than the line it sits on to the line's width, so that a formula
// that cannot break is shown whole.
constexpr const char* fitFormulasScript =
    "(function () {\n"
    "  document.querySelectorAll('b, strong, .math, math').forEach(function (formula) {\n"
    "    var line = formula.parentElement;\n"
    "    var style = getComputedStyle(line);\n"
    "    var room = line.clientWidth - parseFloat(style.paddingLeft) -\n"
    "        parseFloat(style.paddingRight);\n"
    "    var width = formula.getBoundingClientRect().width;\n"
    "    if (room > 0 && width > room) {\n"
    "      var size = parseFloat(getComputedStyle(formula).fontSize);\n"
    "      formula.style.fontSize = Math.floor(size * room / width * 10) / 10 + 'px';\n"
    "    }\n"
    "  });\n"
    "})();";

} // namespace

// The initializers of `textLabel` and `view` read `webView`, so it must be declared before them in
// the class. `onHeight` is called without a check and must not be empty.
QuizQuestionPage::QuizQuestionPage(std::function<void(double)> onHeight)
    : webView(makeWebView())
    , textLabel(makeTextLabel(webView == nullptr))
    , view(webView ? std::static_pointer_cast<sys::ui::View>(webView)
                   : std::static_pointer_cast<sys::ui::View>(textLabel))
    , onHeight_(std::move(onHeight)) {
    if (!webView) {
        return;
    }
    webView->setOpaque(false);
    webView->setBackgroundColor(sys::ui::Color::clear());
    webView->setClipsToBounds(true);
    webView->setNavigationDelegate(this);
}

// The web view is shared and may live longer than the page, so the flag is cleared for pending
// script callbacks and the delegate, a pointer to this object, is removed.
QuizQuestionPage::~QuizQuestionPage() {
    *alive_ = false;
    if (webView) {
        webView->setNavigationDelegate(nullptr);
    }
}

// With `waitForClear` the new page loads only once the clearing script has reported back, whatever
// its result; without it, loading starts right after the script is sent. The label path uses
// neither argument.
void QuizQuestionPage::show(std::string html, const char* clearScript, bool waitForClear) {
    if (!webView) {
        // HTML that cannot be converted leaves the label empty, and its height is still reported.
        textLabel->setText(
            htmlAttributedString(html).value_or(sys::ui::AttributedString()).string());
        // Before its first layout the label has no width, so the screen width less 32 stands in
        // for it; measuring at 0 would give no useful height.
        const double width = textLabel->bounds().width() > 0
                                 ? textLabel->bounds().width()
                                 : sys::ui::Screen::main().bounds().width() - 32;
        onHeight_(textLabel->sizeThatFits(sys::ui::Size{width, 10000}).height);
        return;
    }
    if (!waitForClear) {
        webView->evaluateJavaScript(clearScript);
        load(std::move(html));
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    webView->evaluateJavaScript(
        clearScript, [this, alive, html = std::move(html)](const sys::web::ScriptResult&) mutable {
            if (auto flag = alive.lock(); flag && *flag) {
                load(std::move(html));
            }
        });
}

// The bundle's resource folder is the base address, so relative links in the HTML resolve to files
// there.
void QuizQuestionPage::load(std::string html) {
    const auto folder = sys::Bundle::main().bundlePath() / resourceFolder;
    webView->loadHTMLString(std::move(html), sys::URL::fileURLWithPath(folder.string(), true));
}

void QuizQuestionPage::refreshPicture() {
    if (webView) {
        retakePictureAtViewSize(webView, 3);
    }
}

// The formulas are shrunk before the height is read, because smaller text can shorten the page. A
// formula at 17px, 400 wide in a line with room for 300, gets 12.75 rounded down to 12.7px. The
// result of the first script is ignored, so the page is measured even if fitting failed.
void QuizQuestionPage::didFinishNavigation(sys::web::WebView& view) {
    std::weak_ptr<bool> alive = alive_;
    view.evaluateJavaScript(fitFormulasScript, [this, alive](const sys::web::ScriptResult&) {
        if (auto flag = alive.lock(); !flag || !*flag) {
            return;
        }
        webView->evaluateJavaScript(
            "document.body.scrollHeight", [this, alive](const sys::web::ScriptResult& result) {
                // Checked again, as the page may have been destroyed between the two scripts.
                auto flag = alive.lock();
                const auto* value = std::get_if<sys::web::ScriptValue>(&result);
                const double* height = value ? value->get<double>() : nullptr;
                // Anything but a finite number keeps the page at its height.
                if (flag && *flag && height && std::isfinite(*height) && *height >= 0) {
                    onHeight_(*height);
                }
            });
    });
}

} // namespace velmora
