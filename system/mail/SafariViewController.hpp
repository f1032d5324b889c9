// Stands for the platform's in-app browser screen: a bar with "Done" and the page's host over a
// web view that loads the URL. Only http and https addresses load; when the page cannot be shown
// (no network, an unknown server, a refused or untrusted connection, another scheme, no web
// engine) the page area says why in its middle, as a browser does. "Done" dismisses the screen,
// then tells the delegate.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"
#include "system/web/NavigationDelegate.hpp"
#include "system/web/WebView.hpp"

#include <memory>
#include <optional>
#include <string>

namespace sys::mail {

class SafariViewController;

class SafariViewControllerDelegate {
public:
    virtual ~SafariViewControllerDelegate() = default;
    virtual void didFinish(SafariViewController&) {}
};

class SafariViewController : public sys::ui::ViewController, private sys::web::NavigationDelegate {
public:
    // The title over the reason when the page cannot be shown.
    static constexpr const char* cannotOpenPageTitle = "Cannot Open Page";

    // Presented, it covers the whole screen, its bar reaching under the status bar, as the
    // platform's browser does.
    explicit SafariViewController(sys::URL url, bool entersReaderIfAvailable = false)
        : url_(std::move(url))
        , entersReader_(entersReaderIfAvailable) {
        setModalPresentationStyle(sys::ui::ModalPresentationStyle::fullScreen);
    }
    ~SafariViewController() override;

    const sys::URL& url() const { return url_; }
    bool entersReaderIfAvailable() const { return entersReader_; }
    // Colours "Done"; none keeps the platform's blue.
    std::optional<sys::ui::Color> preferredControlTintColor() const { return controlTint_; }
    void setPreferredControlTintColor(std::optional<sys::ui::Color> color);
    SafariViewControllerDelegate* safariDelegate() const { return delegate_; }
    void setSafariDelegate(SafariViewControllerDelegate* delegate) { delegate_ = delegate; }

    // The Done button: the browser dismisses itself, then tells its delegate.
    void done();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    // Pages follow http and https links (and "about:" frames); nothing else opens.
    void decidePolicyFor(sys::web::WebView& webView, const sys::web::NavigationAction& action,
                         sys::web::NavigationDecisionHandler decisionHandler) override;
    void didFinishNavigation(sys::web::WebView& webView) override;
    void didFailNavigation(sys::web::WebView& webView, const std::string& error) override;

    void makeBar();
    void makeFailureMessage();
    void showFailure(const std::string& reason);
    void applyTint();

    sys::URL url_;
    bool entersReader_;
    std::optional<sys::ui::Color> controlTint_;
    SafariViewControllerDelegate* delegate_ = nullptr;

    std::shared_ptr<sys::ui::View> bar_;
    std::shared_ptr<sys::ui::View> hairline_;
    std::shared_ptr<sys::ui::Label> address_;
    std::shared_ptr<sys::ui::Button> done_;
    // None when this process cannot show web pages.
    std::shared_ptr<sys::web::WebView> webView_;
    std::shared_ptr<sys::ui::View> failure_;
    std::shared_ptr<sys::ui::Label> failureTitle_;
    std::shared_ptr<sys::ui::Label> failureReason_;
};

} // namespace sys::mail
