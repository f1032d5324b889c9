// Stands for the platform's in-app browser screen: the URL it shows and how it was configured.
// There is no web engine; the screen is a recorded presentation that a test closes with `done`.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/ui/ViewController.hpp"

#include <optional>

namespace sys::mail {

class SafariViewController;

class SafariViewControllerDelegate {
public:
    virtual ~SafariViewControllerDelegate() = default;
    virtual void didFinish(SafariViewController&) {}
};

class SafariViewController : public sys::ui::ViewController {
public:
    explicit SafariViewController(sys::URL url, bool entersReaderIfAvailable = false)
        : url_(std::move(url))
        , entersReader_(entersReaderIfAvailable) {}

    const sys::URL& url() const { return url_; }
    bool entersReaderIfAvailable() const { return entersReader_; }
    std::optional<sys::ui::Color> preferredControlTintColor() const { return controlTint_; }
    void setPreferredControlTintColor(std::optional<sys::ui::Color> color) { controlTint_ = color; }
    SafariViewControllerDelegate* safariDelegate() const { return delegate_; }
    void setSafariDelegate(SafariViewControllerDelegate* delegate) { delegate_ = delegate; }

    // The Done button: the browser dismisses itself, then tells its delegate.
    void done();

private:
    sys::URL url_;
    bool entersReader_;
    std::optional<sys::ui::Color> controlTint_;
    SafariViewControllerDelegate* delegate_ = nullptr;
};

} // namespace sys::mail
