/*
 * Sets up one web view as the whole view of a controller and decides which navigations it may
 * follow. loadEntryPage records the page's folder, and decidePolicyFor checks later navigations
 * against it through isInsideWebApp. Until an entry page has been loaded, only "about:blank" is
 * allowed.
 */
#include "libs/webapp/Implementation/View/WireletViewController.hpp"

#include "system/ui/ScrollView.hpp"

namespace wirelet {
namespace {

std::shared_ptr<sys::web::WebView> makeWebView() {
    sys::web::WebViewConfiguration configuration;
    configuration.preferences.allowFileAccessFromFileURLs = true;
    configuration.allowUniversalAccessFromFileURLs = true;
    configuration.allowsInlineMediaPlayback = true;
    auto webView = sys::ui::make<sys::web::WebView>(std::move(configuration), sys::ui::Rect{});
    webView->setOpaque(false);
    const auto& scroll = webView->scrollView();
    scroll->setContentInsetAdjustmentBehavior(sys::ui::ContentInsetAdjustmentBehavior::never);
    scroll->setBounces(false);
    scroll->setAlwaysBounceVertical(false);
    scroll->setAlwaysBounceHorizontal(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setShowsHorizontalScrollIndicator(false);
    // Equal minimum and maximum scales pin the page at its natural size.
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(1);
    webView->setAllowsBackForwardNavigationGestures(false);
    return webView;
}

// The folder of a file URL's path, with a trailing slash.
std::string folderOf(const sys::URL& file) {
    // For "/a/web/index.html" the last slash is at index 6, so the first 7 characters, "/a/web/",
    // are returned. The trailing slash matters to the prefix test in isInsideWebApp: without it
    // "/a/web2/x.html" would match too.
    const std::string path = file.path();
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace

WireletViewController::WireletViewController()
    : webView_(makeWebView()) {
    webView_->setNavigationDelegate(this);
    setModalPresentationStyle(sys::ui::ModalPresentationStyle::fullScreen);
    setModalTransitionStyle(sys::ui::ModalTransitionStyle::coverVertical);
}

WireletViewController::~WireletViewController() {
    // webView() hands out shared ownership, so the web view can outlive this controller and must
    // not keep a pointer to it.
    webView_->setNavigationDelegate(nullptr);
}

void WireletViewController::loadView() {
    setView(webView_);
}

void WireletViewController::loadEntryPage(const sys::URL& entryPage) {
    // The folder is set before the load starts, because the load's own navigation is judged
    // against it and would otherwise be cancelled.
    folderPath_ = folderOf(entryPage);
    webView_->loadFileURL(entryPage, sys::URL::fileURLWithPath(*folderPath_, true));
}

bool WireletViewController::isInsideWebApp(const std::optional<sys::URL>& url) const {
    if (!folderPath_ || !url || url->scheme() != "file") {
        return false;
    }
    const std::string path = url->path();
    // The prefix alone is not enough: "/a/web/../other/x.html" begins with "/a/web/" but leads out
    // of it, so a path containing "/../" is refused.
    return path.starts_with(*folderPath_) && path.find("/../") == std::string::npos;
}

void WireletViewController::decidePolicyFor(sys::web::WebView&,
                                            const sys::web::NavigationAction& action,
                                            sys::web::NavigationDecisionHandler decisionHandler) {
    // "about:blank" has no file scheme, so isInsideWebApp would refuse it; it is let through here
    // by name. An action without a URL is cancelled.
    const bool blank = action.url && action.url->absoluteString() == "about:blank";
    decisionHandler(blank || isInsideWebApp(action.url) ? sys::web::NavigationActionPolicy::allow
                                                        : sys::web::NavigationActionPolicy::cancel);
}

} // namespace wirelet
