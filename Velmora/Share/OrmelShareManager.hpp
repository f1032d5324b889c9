// Presents the share sheet for one picture with a text that depends on the activity the user
// picks (one for the Twitter posting activity, one for mail, a default for every other), a mail
// subject, and the messaging app's share extension kept out of the sheet. It is also the delegate
// of the "open in" menus that a caller sharing to one app opens (the photo app's, or any app's):
// it swaps the file between its JPEG and the photo app's name, and tells whether it was sent.
#pragma once

#include "Velmora/Share/ShareSheetDismissal.hpp"
#include "system/ui/ActivityItemProvider.hpp"
#include "system/ui/ActivityViewController.hpp"
#include "system/ui/DocumentInteractionController.hpp"

#include <filesystem>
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

class OrmelShareManager : public sys::ui::DocumentInteractionControllerDelegate {
public:
    /// completed, error, activity type
    using Completion =
        std::function<void(bool, std::optional<std::string>, std::optional<std::string>)>;
    /// sent, and a second value that is always empty
    using OpenInCompletion = std::function<void(bool, std::optional<std::string>)>;
    static constexpr const char* instagramApplication = "com.burbn.instagram";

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

    // "Open in" menus. The caller makes the controllers, with this manager as their delegate,
    // and the completions; each completion hears 0.1 s after its menu closes whether the file
    // went to an app (the photo app for the first menu, any app for the second).
    std::unique_ptr<sys::ui::DocumentInteractionController> instagramDocumentController;
    OpenInCompletion instagramShareCompletion;
    bool wasSendingToInstagram = false;
    std::unique_ptr<sys::ui::DocumentInteractionController> moreDocumentController;
    OpenInCompletion moreShareCompletion;
    bool wasSendingToMore = false;

    /// The menu offers the JPEG: the file's ".igo" name becomes ".jpg".
    void willPresentOptionsMenu(sys::ui::DocumentInteractionController& controller) override;
    /// The photo app gets the ".igo" name; any app counts as a send of its menu.
    void willBeginSendingToApplication(sys::ui::DocumentInteractionController& controller,
                                       const std::string& application) override;
    void didDismissOpenInMenu(sys::ui::DocumentInteractionController& controller) override;
    void checkInstagramDismiss();
    void checkMoreDismiss();
    /// Writes the picture as a JPEG of quality 0.9 to both paths, off the main thread;
    /// `completion` hears on the main queue whether both were written.
    void saveImage(std::shared_ptr<const sys::ui::Image> image, std::filesystem::path jpgPath,
                   std::filesystem::path igoPath, std::function<void(bool)> completion);
    /// Closes the photo app's menu without animation.
    void dismissShareInstagramController();

private:
    std::string fallbackText() const;

    std::weak_ptr<UIActivityWithoutWhatsAppViewController> activityController_;
    ShareSheetDismissal dismissal_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace velmora
