/*
 * Hands a picture over in three ways: as a PNG attachment in a message composer, as a JPEG file
 * offered through an open-in menu, or as an item of a share sheet. A sharing call only starts the
 * hand-over; the rest arrives later through delegate callbacks or the sheet's handler, so what
 * those need is kept in members. The message and chat units report through their stored
 * completion, while the photo app's unit and the plain sheet take theirs unnamed and don't use it.
 * The helpers at the end check for apps, open the store page, show an alert and read a system
 * version.
 */
#include "Velmora/Share/QuonSharingUnits.hpp"

#include "Velmora/Share/ShareFiles.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/ImageTransforms.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace velmora {

using namespace sys::ui;

namespace {

// An address that doesn't parse counts as one that can't be opened, so callers get false and need
// no null check of their own.
bool canOpen(const char* address) {
    const auto url = sys::URL::fromString(address);
    return url && Application::shared().canOpenURL(*url);
}

} // namespace

void QuoniMessageSharingUnit::shareImage(std::shared_ptr<const Image> image,
                                         ViewController& controller, View&, Completion completion) {
    completionBlock = std::move(completion);
    // A composer on a device that cannot send would show an unusable screen.
    if (!image || !sys::mail::MessageComposeViewController::canSendText()) {
        return;
    }
    auto composer = make<sys::mail::MessageComposeViewController>();
    composer->setMessageComposeDelegate(this);
    // The composer appears only once the picture is attached, so the user never gets an empty
    // message to send.
    if (composer->addAttachmentData(ImageCodec::pngData(*image), "public.png", "image.png")) {
        controller.present(composer, true);
    }
}

// The composer is told to close before the completion runs. Only the result `sent` is reported as
// true; every other result is reported as false.
void QuoniMessageSharingUnit::didFinish(sys::mail::MessageComposeViewController& composer,
                                        sys::mail::MessageComposeResult result) {
    composer.dismiss(true);
    if (completionBlock) {
        completionBlock(std::string(ActivityType::message),
                        result == sys::mail::MessageComposeResult::sent);
    }
}

bool QuonInstagramSharingUnit::isAvailable() {
    return canOpen(appURL);
}

std::optional<sys::URL>
QuonInstagramSharingUnit::saveForInstagram(const Image& image,
                                           const std::filesystem::path& folder) {
    const Size size = image.size();
    const double side = std::min(size.width, size.height);
    // The centred square, so that a wide or tall picture keeps its middle.
    const Image square =
        cropped(image, Rect{{(size.width - side) / 2, (size.height - side) / 2}, {side, side}});
    const auto path = folder / "instagram.igo";
    if (square.pixels().empty() || !writeFileAtomically(path, ImageCodec::jpegData(square, 1.0))) {
        return std::nullopt;
    }
    return sys::URL::fileURLWithPath(path.string());
}

void QuonInstagramSharingUnit::shareImage(std::shared_ptr<const Image> image, ViewController&,
                                          View& view, Completion) {
    // Without the app the tap leads to its store page instead, and no file is written.
    if (!isAvailable()) {
        if (auto store = sys::URL::fromString(storeURL)) {
            Application::shared().open(*store);
        }
        return;
    }
    const auto file =
        image ? saveForInstagram(*image, sys::FileManager::defaultManager().temporaryDirectory())
              : std::nullopt;
    if (!file) {
        return;
    }
    // Held in a member because the menu outlasts this call and the unit hears from it later as its
    // delegate.
    documentController = std::make_unique<DocumentInteractionController>(*file);
    documentController->setDelegate(this);
    documentController->setUTI("com.instagram.exclusivegram");
    const Size size = view.bounds().size;
    // The 320 × 480 rectangle is centred across the view and starts at its bottom edge: a view 400
    // wide and 50 high gives the origin (40, 50). A view narrower than 320 gives a negative x.
    documentController->presentOpenInMenu(Rect{{(size.width - 320) * 0.5, size.height}, {320, 480}},
                                          view, true);
}

void QuonInstagramSharingUnit::willBeginSendingToApplication(
    DocumentInteractionController& controller, const std::string& application) {
    if (application != "com.burbn.instagram") {
        return;
    }
    if (auto url =
            sys::URL::fromString(replacingAll(controller.url().absoluteString(), "jpg", "igo"))) {
        controller.setURL(*url);
    }
}

QuonWhatsappSharingUnit::QuonWhatsappSharingUnit(std::filesystem::path folder)
    : folder_(std::move(folder)) {}

void QuonWhatsappSharingUnit::shareImage(std::shared_ptr<const Image> image,
                                         ViewController& controller, View& view,
                                         Completion completion) {
    // Kept, so that the closing menu can report whether the picture went out.
    completionBlock = std::move(completion);
    // Cleared for every share, or a picture sent earlier would make a menu that is merely closed
    // now report a send.
    hasBeenSent = false;
    const auto path = folder_ / "whatsappfile.wai";
    if (!image || !writeFileAtomically(path, ImageCodec::jpegData(*image, 1.0))) {
        return;
    }
    interaction =
        std::make_unique<DocumentInteractionController>(sys::URL::fileURLWithPath(path.string()));
    interaction->setDelegate(this);
    interaction->setUTI("net.whatsapp.image");
    // A frame is expressed in the superview's coordinates, but the menu is presented in the
    // controller's view, so the rectangle is converted first. A view without a superview has
    // nothing to convert from and its frame is used as it is.
    const Rect rect = view.superview()
                          ? view.superview()->convert(view.frame(), controller.view().get())
                          : view.frame();
    interaction->presentOpenInMenu(rect, *controller.view(), true);
}

void QuonWhatsappSharingUnit::willBeginSendingToApplication(DocumentInteractionController&,
                                                            const std::string&) {
    hasBeenSent = true;
}

// The flag is read when the delayed task runs, not when the menu closes, so a send announced up to
// 0.1 s after the closing still counts. The task holds only a weak pointer to `alive_`: once the
// unit is destroyed the lock fails and `this` is not touched.
void QuonWhatsappSharingUnit::didDismissOpenInMenu(DocumentInteractionController&) {
    std::weak_ptr<bool> alive = alive_;
    sys::MainLoop::current().postAfter(std::chrono::milliseconds(100), [this, alive] {
        if (alive.lock() && completionBlock) {
            completionBlock(std::nullopt, hasBeenSent);
        }
    });
}

bool QuonSFacebookMessengerSharingUnit::isAvailable() {
    return canOpen("fb-messenger://");
}

// The function looks the controller up each time it is called, so it yields the sheet of the
// latest share, or null before the first one.
QuonMoreSharingUnit::QuonMoreSharingUnit()
    : dismissal_([this] { return std::shared_ptr<ViewController>(activityViewController); }) {}

void QuonMoreSharingUnit::shareImage(std::shared_ptr<const Image> image, ViewController& controller,
                                     View& view, Completion) {
    const auto& bundle = sys::Bundle::main();
    const std::string text = bundle.localizedString("Check out this picture I made");
    auto provider = std::make_shared<OrmelCustomActivityItemProvider>(text);
    provider->customText[ActivityType::postToTwitter] = text;
    provider->customText[ActivityType::mail] = text;
    // std::any gives a value back only under the exact type it was stored as, so the provider is
    // converted to its base pointer here; code that asks for the base type would not find the
    // derived one.
    std::vector<std::any> items{std::shared_ptr<ActivityItemProvider>(provider)};
    if (image) {
        items.emplace_back(image);
    }
    activityViewController = make<ActivityViewController>(std::move(items));
    activityViewController->setExcludedActivityTypes({ActivityType::postToFacebook});
    activityViewController->setSubject(bundle.localizedString("Take a look at my picture"));
    if (Device::current().userInterfaceIdiom() != UserInterfaceIdiom::pad) {
        controller.present(activityViewController, true);
        return;
    }
    // From here on only a tablet is served. The popover controller is requested after the style is
    // set to popover, and the null check covers the case where there is none.
    activityViewController->setModalPresentationStyle(ModalPresentationStyle::popover);
    popoverController = activityViewController->popoverPresentationController();
    if (popoverController) {
        const Rect sheet = activityViewController->view()->frame();
        popoverController->setSourceView(view.superview());
        popoverController->setSourceRect(
            Rect{{sheet.origin.x + 110, view.frame().size.height + 30}, sheet.size});
        popoverController->setPermittedArrowDirections(arrowDown);
    }
    // A strong pointer in the handler would make the sheet own itself through its own handler and
    // never be freed. Comparing it with the member keeps an older sheet that ends late from
    // clearing the popover of a newer one.
    std::weak_ptr<ActivityViewController> shown = activityViewController;
    activityViewController->setCompletionWithItemsHandler(
        [this, shown](std::optional<std::string>, bool, const std::vector<std::any>&,
                      std::optional<std::string>) {
            // the sheet that ends is still this unit's own while it lives
            if (shown.lock() == activityViewController) {
                popoverController.reset();
            }
        });
    controller.present(activityViewController, false);
}

// The lookup needs the exact activity type; a type without an entry gets the placeholder item of
// the base class.
std::any QuonTextActivityItemProvider::item(const std::string& activityType) {
    if (auto custom = customText.find(activityType); custom != customText.end()) {
        return custom->second;
    }
    return placeholderItem();
}

bool OrmelShareUtils::isInstagramAvaliable() {
    return canOpen("instagram://location?id=1");
}

void OrmelShareUtils::redirectToInstagram() {
    if (canOpen(QuonInstagramSharingUnit::storeURL)) {
        // The dereference relies on the check above, which is true only if this same constant
        // parsed as a URL.
        Application::shared().open(*sys::URL::fromString(QuonInstagramSharingUnit::storeURL));
    }
}

void OrmelShareUtils::showAlertWithTitle(const std::string& title, const std::string& message,
                                         const std::string& cancelButtonTitle) {
    alert = std::make_shared<qelt::QeltAlert>();
    alert->title = title;
    alert->message = message;
    alert->setCancelButton(qelt::QeltAlertButton::alertButtonWithTitle(cancelButtonTitle, 0));
    alert->show();
}

// The part before the first dot is compared as a number, so "17.2" gives 17 and true, "7.1" gives
// 7 and false, and "10.0" is not ranked below "8.0" as text would be. Where no number can be read,
// or it doesn't fit a long, `major` stays 0 and the answer is false.
bool OrmelShareUtils::isIOS8AndHigher(const std::string& systemVersion) {
    const auto dot = systemVersion.find('.');
    if (dot == std::string::npos) {
        return false;
    }
    long major = 0;
    std::from_chars(systemVersion.data(), systemVersion.data() + dot, major);
    return std::max(major, 0L) > 7;
}

} // namespace velmora
