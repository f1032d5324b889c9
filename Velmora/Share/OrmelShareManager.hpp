// Presents the share sheet for one picture with a text that depends on the activity the user
// picks (one for the Twitter posting activity, one for mail, a default for every other), a mail
// subject, and the messaging app's share extension kept out of the sheet.
#pragma once

#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/ActivityItemProvider.hpp"
#include "system/ui/ActivityViewController.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

/// The localised text of `key` with its "%@" replaced by `argument`.
std::string formatLocalized(const std::string& key, const std::string& argument);

/// Answers the custom text of the chosen activity, else the predefined text.
class OrmelCustomActivityItemProvider : public sys::ui::ActivityItemProvider {
public:
    explicit OrmelCustomActivityItemProvider(std::string defaultText)
        : ActivityItemProvider(defaultText)
        , predefinedText(std::move(defaultText)) {}

    std::any item(const std::string& activityType) override;

    const std::string predefinedText;
    std::map<std::string, std::string> customText;
};

/// A share sheet that never offers the messaging app's share extension.
class UIActivityWithoutWhatsAppViewController : public sys::ui::ActivityViewController {
public:
    static constexpr const char* whatsAppShareExtension = "net.whatsapp.WhatsApp.ShareExtension";

    using ActivityViewController::ActivityViewController;
    bool shouldExcludeActivityType(const std::string& activityType) const override {
        return activityType == whatsAppShareExtension;
    }
};

class OrmelShareManager {
public:
    /// completed, error, activity type
    using Completion =
        std::function<void(bool, std::optional<std::string>, std::optional<std::string>)>;

    OrmelShareManager();
    ~OrmelShareManager();
    OrmelShareManager(const OrmelShareManager&) = delete;
    OrmelShareManager& operator=(const OrmelShareManager&) = delete;

    std::optional<std::string> textForEmail;
    std::optional<std::string> textForTwitter;
    std::optional<std::string> defaultTextToShare;
    std::optional<std::string> hashtag;
    std::optional<std::string> letterSubjectForEmail;

    /// Presents the sheet from `controller` (a popover at `sender` on a tablet); `completion`
    /// hears how it ended. `insertHashtag` is accepted for the callers' sake and not consulted.
    void shareActivityWithImage(std::shared_ptr<const sys::ui::Image> image,
                                sys::ui::ViewController& controller,
                                const std::shared_ptr<sys::ui::View>& sender, bool insertHashtag,
                                std::optional<std::vector<std::string>> excludedActivityTypes,
                                Completion completion);

    /// The sheet presented last, while it lives.
    std::shared_ptr<UIActivityWithoutWhatsAppViewController> activityController() const {
        return activityController_.lock();
    }

    /// The app leaves the foreground: the sheet goes without animation.
    void applicationDidMoveToBackground();
    /// On a tablet, a turn to an upright orientation (not face up or down) dismisses the
    /// sheet without animation.
    void didRotate();

private:
    std::string fallbackText() const;

    std::weak_ptr<UIActivityWithoutWhatsAppViewController> activityController_;
    sys::NotificationToken resignObserver_;
    sys::NotificationToken rotateObserver_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace velmora
