/*
 * Shares an image with texts through the activity sheet and follows two "Open in" menus,
 * Instagram's and the one for other apps. Opening a menu clears its sent flag, sending sets a
 * flag, and closing reports it to that menu's completion after a short delay. Saving an image
 * works on a background queue and answers on the caller's loop. Both the delayed report and the
 * save check `alive_` before they call back, so nothing is reported for a manager that is gone.
 */
#include "Velmora/Share/OrmelShareManager.hpp"

#include "Velmora/Share/ShareFiles.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/StringFormat.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/PopoverPresentationController.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <chrono>

namespace velmora {

using namespace sys::ui;

// The translated text is itself the format: "Data provided by: %@" with "#tag" gives "Data
// provided by: #tag".
std::string formatLocalized(const std::string& key, const std::string& argument) {
    const sys::FormatArgument arguments[] = {sys::FormatArgument::object(argument)};
    return sys::formatString(sys::Bundle::main().localizedString(key), sys::Locale::current(),
                             arguments);
}

std::any OrmelCustomActivityItemProvider::item(const std::string& activityType) {
    if (auto custom = customText.find(activityType); custom != customText.end()) {
        return custom->second;
    }
    return predefinedText;
}

// The sheet is held weakly and looked up when it is needed, so a closed and released one is simply
// not found.
OrmelShareManager::OrmelShareManager()
    : dismissal_([this] { return std::shared_ptr<ViewController>(activityController_.lock()); }) {}

OrmelShareManager::~OrmelShareManager() = default;

std::string OrmelShareManager::fallbackText() const {
    return formatLocalized("Data provided by: %@", hashtag.value_or(""));
}

void OrmelShareManager::shareActivityWithImage(
    std::shared_ptr<const Image> image, ViewController& controller,
    const std::shared_ptr<View>& sender, bool /*insertHashtag*/,
    std::optional<std::vector<std::string>> excludedActivityTypes, Completion completion) {
    const std::string fallback = fallbackText();
    auto provider =
        std::make_shared<OrmelCustomActivityItemProvider>(defaultTextToShare.value_or(fallback));
    // A missing Twitter or mail text falls back to the hashtag line, not to `defaultTextToShare`,
    // which serves the other activities.
    provider->customText[ActivityType::postToTwitter] = textForTwitter.value_or(fallback);
    provider->customText[ActivityType::mail] = textForEmail.value_or(fallback);
    // std::any keeps the exact type it is given, so the provider is stored as a pointer to its
    // base: a pointer to the derived class could not be cast back to that.
    std::vector<std::any> items{std::shared_ptr<ActivityItemProvider>(provider)};
    if (image) {
        items.emplace_back(image);
    }
    auto sheet = make<UIActivityWithoutWhatsAppViewController>(std::move(items));
    sheet->setSubject(letterSubjectForEmail);
    sheet->setExcludedActivityTypes(excludedActivityTypes.value_or(std::vector<std::string>{}));
    // Holds its own copy of `completion` and nothing of the manager, so it can still report after
    // the manager is gone.
    sheet->setCompletionWithItemsHandler([completion](std::optional<std::string> activityType,
                                                      bool completed, const std::vector<std::any>&,
                                                      std::optional<std::string> error) {
        if (completion) {
            completion(completed, error, activityType);
        }
    });
    if (Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad) {
        sheet->setModalPresentationStyle(ModalPresentationStyle::popover);
        if (auto popover = sheet->popoverPresentationController(); popover && sender) {
            // The sender's frame is measured in its superview, so the popover must be anchored in
            // that view for the rectangle to fit.
            popover->setSourceView(sender->superview());
            popover->setSourceRect(sender->frame());
        }
    }
    activityController_ = sheet;
    controller.present(sheet, true);
}

void OrmelShareManager::applicationDidMoveToBackground() {
    dismissal_.applicationDidMoveToBackground();
}

void OrmelShareManager::didRotate() {
    dismissal_.didRotate();
}

// "Open in" menus ----------------------------------------------------------------------------

void OrmelShareManager::willPresentOptionsMenu(DocumentInteractionController& controller) {
    // Undoes the switch that sending to Instagram makes: a URL left at photo.igo is photo.jpg
    // again when the menu next opens.
    controller.setURL(
        sys::URL::fileURLWithPath(replacingAll(controller.url().path(), "igo", "jpg")));
    // A menu that opens has sent nothing yet: a flag left from an earlier menu would report
    // this one as sent when it closes without a choice.
    if (&controller == instagramDocumentController.get()) {
        wasSendingToInstagram = false;
    } else if (&controller == moreDocumentController.get()) {
        wasSendingToMore = false;
    }
}

void OrmelShareManager::willBeginSendingToApplication(DocumentInteractionController& controller,
                                                      const std::string& application) {
    if (application != instagramApplication) {
        wasSendingToMore = true;
        return;
    }
    // Instagram gets the igo name instead of the jpg one. If the new address does not parse the
    // old one stays, and the menu still counts as sent.
    if (auto url =
            sys::URL::fromString(replacingAll(controller.url().absoluteString(), "jpg", "igo"))) {
        controller.setURL(*url);
    }
    wasSendingToInstagram = true;
}

void OrmelShareManager::didDismissOpenInMenu(DocumentInteractionController& controller) {
    if (&controller == instagramDocumentController.get()) {
        checkInstagramDismiss();
    } else if (&controller == moreDocumentController.get()) {
        checkMoreDismiss();
    }
}

namespace {

// Reports a closed menu 0.1 s later on the main queue, once the app it sent to (if any) has
// been heard; the flag is read then, not now.
void reportAfterMenu(std::weak_ptr<bool> alive, const OrmelShareManager::OpenInCompletion& target,
                     const bool& flag) {
    // `target` and `flag` are references to the manager's members, so `alive` has to be tested
    // before either is touched.
    sys::MainLoop::current().postAfter(std::chrono::milliseconds(100), [alive, &target, &flag] {
        if (alive.lock() && target) {
            const auto completion = target; // it may replace itself while it runs
            completion(flag, std::nullopt);
        }
    });
}

} // namespace

void OrmelShareManager::checkInstagramDismiss() {
    reportAfterMenu(alive_, instagramShareCompletion, wasSendingToInstagram);
}

void OrmelShareManager::checkMoreDismiss() {
    reportAfterMenu(alive_, moreShareCompletion, wasSendingToMore);
}

void OrmelShareManager::saveImage(std::shared_ptr<const Image> image, std::filesystem::path jpgPath,
                                  std::filesystem::path igoPath,
                                  std::function<void(bool)> completion) {
    std::weak_ptr<bool> alive = alive_;
    // Taken here and not in the task, where the current loop would be the worker's. The completion
    // therefore runs on the loop that called saveImage.
    sys::MainLoop& main = sys::MainLoop::current();
    sys::globalQueue().post([image = std::move(image), jpgPath = std::move(jpgPath),
                             igoPath = std::move(igoPath), completion = std::move(completion),
                             alive, &main]() mutable {
        bool written = false;
        if (image) {
            // Encoded once for both files. If the first write fails the second is not tried, and a
            // null image reports false without writing.
            const auto bytes = ImageCodec::jpegData(*image, 0.9);
            // Both names must be there: the menu offers the one, the photo app reads the other.
            written = writeFileAtomically(jpgPath, bytes) && writeFileAtomically(igoPath, bytes);
        }
        // `alive` is checked on arrival: if the manager has gone by then, the files stay but the
        // completion is not called.
        main.post([completion = std::move(completion), written, alive] {
            if (completion && alive.lock()) {
                completion(written);
            }
        });
    });
}

void OrmelShareManager::dismissShareInstagramController() {
    if (instagramDocumentController) {
        instagramDocumentController->dismissMenu();
    }
}

} // namespace velmora
