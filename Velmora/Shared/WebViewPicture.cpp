/*
 * Chains a script call and a snapshot, and repeats both while the picture's height differs from
 * the view's.
 */
#include "Velmora/Shared/WebViewPicture.hpp"

namespace velmora {

void retakePictureAtViewSize(const std::shared_ptr<sys::web::WebView>& webView, int attempts) {
    std::weak_ptr<sys::web::WebView> weakView = webView;
    // The script's answer comes after the engine has handled the resize asked before it.
    webView->evaluateJavaScript(
        "window.innerHeight", [weakView, attempts](const sys::web::ScriptResult&) {
            auto view = weakView.lock();
            if (!view) {
                return;
            }
            view->takeSnapshot([weakView, attempts](const std::optional<sys::ui::Image>& picture) {
                auto shown = weakView.lock();
                // A missing picture counts as a mismatch. With `attempts` at 3, at most three
                // pictures are taken, as the call made with 1 does not retry.
                if (shown && attempts > 1 &&
                    (!picture || picture->size().height != shown->frame().height())) {
                    retakePictureAtViewSize(shown, attempts - 1);
                }
            });
        });
}

} // namespace velmora
