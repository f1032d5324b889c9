// Share units that each send one picture to one channel: the message composer, the photo app
// (a centred square), the chat app (which reports whether the picture was sent), the messenger
// app (an availability check only) and a plain share sheet; with the small helpers around them.
#pragma once

#include "Velmora/Share/OrmelShareManager.hpp"
#include "Velmora/Share/ShareSheetDismissal.hpp"
#include "platform/device/QeltAlert.hpp"
#include "system/mail/MessageComposeViewController.hpp"
#include "system/ui/DocumentInteractionController.hpp"
#include "system/ui/PopoverPresentationController.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

class QuonSharingUnitProtocol {
public:
    /// activity type (none for units without one), completed
    using Completion = std::function<void(std::optional<std::string>, bool)>;
    virtual ~QuonSharingUnitProtocol() = default;
    virtual void shareImage(std::shared_ptr<const sys::ui::Image> image,
                            sys::ui::ViewController& controller, sys::ui::View& view,
                            Completion completion) = 0;
};

/// The message composer with the picture as "image.png"; only on a device that can send.
class QuoniMessageSharingUnit : public QuonSharingUnitProtocol,
                                public sys::mail::MessageComposeDelegate {
public:
    void shareImage(std::shared_ptr<const sys::ui::Image> image,
                    sys::ui::ViewController& controller, sys::ui::View& view,
                    Completion completion) override;
    void didFinish(sys::mail::MessageComposeViewController& composer,
                   sys::mail::MessageComposeResult result) override;

    Completion completionBlock;
};

/// The photo app's exclusive "open in" with the picture cut to its centred square.
class QuonInstagramSharingUnit : public QuonSharingUnitProtocol,
                                 public sys::ui::DocumentInteractionControllerDelegate {
public:
    static constexpr const char* appURL = "instagram://app";
    static constexpr const char* storeURL = "https://apps.apple.com/app/instagram/id389801252";
    static bool isAvailable();
    /// The centred square of the picture as a JPEG of quality 1 in `folder`/instagram.igo;
    /// nothing when it cannot be written.
    static std::optional<sys::URL> saveForInstagram(const sys::ui::Image& image,
                                                    const std::filesystem::path& folder);

    void shareImage(std::shared_ptr<const sys::ui::Image> image,
                    sys::ui::ViewController& controller, sys::ui::View& view,
                    Completion completion) override;
    void willBeginSendingToApplication(sys::ui::DocumentInteractionController& controller,
                                       const std::string& application) override;

    std::unique_ptr<sys::ui::DocumentInteractionController> documentController;
};

/// The chat app's "open in"; the stored completion hears whether the picture was sent.
class QuonWhatsappSharingUnit : public QuonSharingUnitProtocol,
                                public sys::ui::DocumentInteractionControllerDelegate {
public:
    explicit QuonWhatsappSharingUnit(std::filesystem::path folder);

    void shareImage(std::shared_ptr<const sys::ui::Image> image,
                    sys::ui::ViewController& controller, sys::ui::View& view,
                    Completion completion) override;
    void willBeginSendingToApplication(sys::ui::DocumentInteractionController&,
                                       const std::string&) override;
    void didDismissOpenInMenu(sys::ui::DocumentInteractionController&) override;

    bool hasBeenSent = false;
    Completion completionBlock;
    std::unique_ptr<sys::ui::DocumentInteractionController> interaction;

private:
    std::filesystem::path folder_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The messenger app: only whether it is there.
class QuonSFacebookMessengerSharingUnit : public QuonSharingUnitProtocol {
public:
    static bool isAvailable();
    void shareImage(std::shared_ptr<const sys::ui::Image>, sys::ui::ViewController&, sys::ui::View&,
                    Completion) override {}
};

/// A plain share sheet with "Check out this picture I made": presented on a phone, in a popover
/// pointing down under the given view on a tablet. It goes away when the app resigns active and,
/// on a tablet, when the device turns upright.
class QuonMoreSharingUnit : public QuonSharingUnitProtocol {
public:
    QuonMoreSharingUnit();
    void shareImage(std::shared_ptr<const sys::ui::Image> image,
                    sys::ui::ViewController& controller, sys::ui::View& view,
                    Completion completion) override;
    std::shared_ptr<sys::ui::ActivityViewController> activityViewController;
    /// The tablet's popover, kept while the sheet is shown.
    std::shared_ptr<sys::ui::PopoverPresentationController> popoverController;

private:
    ShareSheetDismissal dismissal_;
};

/// The custom text of the chosen activity, else the default text.
class QuonTextActivityItemProvider : public sys::ui::ActivityItemProvider {
public:
    explicit QuonTextActivityItemProvider(std::string defaultText)
        : ActivityItemProvider(std::move(defaultText)) {}
    std::any item(const std::string& activityType) override;
    std::map<std::string, std::string> customText;
};

class OrmelShareUtils {
public:
    static bool isInstagramAvaliable();
    /// Opens the photo app's store page when the device can open it.
    static void redirectToInstagram();
    /// Whether a system version text ("17.2") names version 8 or later; false without a dot.
    static bool isIOS8AndHigher(const std::string& systemVersion);

    /// Shows an alert with the title, the message and one cancel button, kept in `alert`.
    void showAlertWithTitle(const std::string& title, const std::string& message,
                            const std::string& cancelButtonTitle);
    std::shared_ptr<qelt::QeltAlert> alert;
};

} // namespace velmora
