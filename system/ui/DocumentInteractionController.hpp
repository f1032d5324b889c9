// Stands for the platform's document interaction controller: an "open in" menu for one file,
// with the type identifier the receiving apps look for. There is no menu; tests pick an app
// (`chooseApplication`) and close the menu (`dismissMenu`), and the delegate hears both.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/ui/View.hpp"

#include <optional>
#include <string>

namespace sys::ui {

class DocumentInteractionController;

class DocumentInteractionControllerDelegate {
public:
    virtual ~DocumentInteractionControllerDelegate() = default;
    virtual void willPresentOptionsMenu(DocumentInteractionController&) {}
    virtual void willBeginSendingToApplication(DocumentInteractionController&,
                                               const std::string& /*bundleIdentifier*/) {}
    virtual void didDismissOpenInMenu(DocumentInteractionController&) {}
};

class DocumentInteractionController {
public:
    explicit DocumentInteractionController(sys::URL url)
        : url_(std::move(url)) {}

    const sys::URL& url() const { return url_; }
    void setURL(sys::URL url) { url_ = std::move(url); }
    const std::string& uti() const { return uti_; }
    void setUTI(std::string uti) { uti_ = std::move(uti); }
    DocumentInteractionControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(DocumentInteractionControllerDelegate* delegate) { delegate_ = delegate; }

    /// Shows the menu pointing at `rect` of `view`; answers whether it is shown.
    bool presentOpenInMenu(Rect rect, const View& view, bool animated);
    bool isMenuShown() const { return shown_; }
    const std::optional<Rect>& menuRect() const { return rect_; }

    /// The user picks an app: the delegate hears it, then the menu closes.
    void chooseApplication(const std::string& bundleIdentifier);
    /// The menu closes (also without a choice).
    void dismissMenu();

private:
    sys::URL url_;
    std::string uti_;
    DocumentInteractionControllerDelegate* delegate_ = nullptr;
    bool shown_ = false;
    std::optional<Rect> rect_;
};

} // namespace sys::ui
