#include "Velmora/Quiz/Quiz/QuizQuestionPage.hpp"

#include "Velmora/Shared/WebViewPicture.hpp"
#include "system/bundle/Bundle.hpp"

#include <cmath>

namespace velmora {

QuizQuestionPage::QuizQuestionPage(std::function<void(double)> onHeight)
    : webView(sys::ui::make<sys::web::WebView>())
    , onHeight_(std::move(onHeight)) {
    webView->setOpaque(false);
    webView->setBackgroundColor(sys::ui::Color::clear());
    webView->setClipsToBounds(true);
    webView->setNavigationDelegate(this);
}

QuizQuestionPage::~QuizQuestionPage() {
    *alive_ = false;
    webView->setNavigationDelegate(nullptr);
}

void QuizQuestionPage::show(std::string html, const char* clearScript, bool waitForClear) {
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

void QuizQuestionPage::load(std::string html) {
    const auto folder = sys::Bundle::main().bundlePath() / resourceFolder;
    webView->loadHTMLString(std::move(html), sys::URL::fileURLWithPath(folder.string(), true));
}

void QuizQuestionPage::refreshPicture() {
    retakePictureAtViewSize(webView, 3);
}

void QuizQuestionPage::didFinishNavigation(sys::web::WebView& view) {
    std::weak_ptr<bool> alive = alive_;
    view.evaluateJavaScript("document.readyState", [this, alive](const sys::web::ScriptResult&) {
        if (auto flag = alive.lock(); !flag || !*flag) {
            return;
        }
        webView->evaluateJavaScript(
            "document.body.scrollHeight", [this, alive](const sys::web::ScriptResult& result) {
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
