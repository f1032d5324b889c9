/*
 * Decides which activities a share sheet offers, resolves the items for the chosen one and ends
 * the sheet. The device's activity list and the recorder are shared by the whole process behind
 * one mutex, while items, exclusions, subject and completion belong to each controller. A tap in
 * the sheet view reaches complete(), which first hands the resolved items to the recorder, then
 * dismisses, then calls the completion.
 */
#include "system/ui/ActivityViewController.hpp"

#include "system/ui/ActivityItemProvider.hpp"
#include "system/ui/ActivitySheetView.hpp"

#include <algorithm>
#include <mutex>

namespace sys::ui {

namespace {

// The mutex guards both the list and the recorder; the static accessors hold it only while they
// copy or replace a value.
struct SheetSettings {
    std::mutex mutex;
    std::vector<std::string> deviceTypes = {
        ActivityType::message,
        ActivityType::mail,
        ActivityType::postToTwitter,
        ActivityType::postToFacebook,
        ActivityType::copyToPasteboard,
        ActivityType::saveToCameraRoll,
        ActivityType::print,
    };
    ActivityViewController::Recorder recorder;
};

SheetSettings& settings() {
    static SheetSettings shared;
    return shared;
}

void addResolved(SharedItems& shared, const std::any& item) {
    if (const auto* text = std::any_cast<std::string>(&item)) {
        shared.texts.push_back(*text);
    } else if (const auto* image = std::any_cast<std::shared_ptr<const Image>>(&item)) {
        // A null image is dropped, so receivers of the images need no null check. Items of other
        // types are skipped silently.
        if (*image) {
            shared.images.push_back(*image);
        }
    } else if (const auto* url = std::any_cast<sys::URL>(&item)) {
        shared.urls.push_back(*url);
    }
}

} // namespace

ActivityViewController::ActivityViewController(std::vector<std::any> activityItems)
    : items_(std::move(activityItems)) {
    setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
}

void ActivityViewController::loadView() {
    auto sheet = make<ActivitySheetView>(weakAs<ActivityViewController>());
    setView(sheet);
    // The view's constructor builds no content, so it is filled here. Items, subject and
    // exclusions are read at this point; setting them later does not change the sheet until
    // reload() runs again.
    sheet->reload();
}

std::vector<std::string> ActivityViewController::deviceActivityTypes() {
    std::lock_guard lock(settings().mutex);
    return settings().deviceTypes;
}

void ActivityViewController::setDeviceActivityTypes(std::vector<std::string> types) {
    std::lock_guard lock(settings().mutex);
    settings().deviceTypes = std::move(types);
}

void ActivityViewController::setRecorder(Recorder recorder) {
    std::lock_guard lock(settings().mutex);
    settings().recorder = std::move(recorder);
}

bool ActivityViewController::shouldExcludeActivityType(const std::string&) const {
    return false;
}

std::vector<std::string> ActivityViewController::availableActivityTypes() const {
    std::vector<std::string> shown;
    // Works on a copy of the device list, so the lock is free while a subclass's check runs. The
    // device's order is kept.
    for (const auto& type : deviceActivityTypes()) {
        if (std::find(excluded_.begin(), excluded_.end(), type) == excluded_.end() &&
            !shouldExcludeActivityType(type)) {
            shown.push_back(type);
        }
    }
    return shown;
}

SharedItems ActivityViewController::resolvedItems(const std::string& activityType) const {
    SharedItems shared;
    shared.activityType = activityType;
    shared.subject = subject_;
    for (const auto& item : items_) {
        if (const auto* provider = std::any_cast<std::shared_ptr<ActivityItemProvider>>(&item)) {
            if (*provider) {
                // Here a provider is asked for its real item for this activity, whereas the
                // preview uses its placeholder.
                addResolved(shared, (*provider)->item(activityType));
            }
        } else {
            addResolved(shared, item);
        }
    }
    return shared;
}

void ActivityViewController::complete(std::optional<std::string> activityType, bool completed) {
    if (completed && activityType) {
        // The recorder is copied under the lock and called after it is released; a recorder that
        // called setRecorder() under the lock would deadlock on the non-recursive mutex.
        Recorder recorder;
        {
            std::lock_guard lock(settings().mutex);
            recorder = settings().recorder;
        }
        if (recorder) {
            recorder(resolvedItems(*activityType));
        }
    }
    // The closure holds its own copy of the completion and does not use the controller, so it can
    // run after the controller is gone.
    auto completion = completion_;
    dismiss(true, [completion, activityType, completed] {
        if (completion) {
            completion(activityType, completed, {}, std::nullopt);
        }
    });
}

} // namespace sys::ui
