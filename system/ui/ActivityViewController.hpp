// Stands for the platform's share sheet: the items to share (plain values or providers that
// answer per activity), the activities the platform offers less the excluded ones, the subject
// for mail, and the completion that reports which activity ran. Its view is the sheet the
// platform shows (see ActivitySheetView.hpp): a tap there, or `complete`, ends it. A completed
// share is handed, with the items resolved for its activity, to the process's share recorder
// when one is installed (see graphics/SharedItemsFolder.hpp).
#pragma once

#include "system/foundation/URL.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/ViewController.hpp"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys::ui {

/// The platform's activity types.
namespace ActivityType {
inline constexpr const char* postToFacebook = "com.apple.UIKit.activity.PostToFacebook";
inline constexpr const char* postToTwitter = "com.apple.UIKit.activity.PostToTwitter";
inline constexpr const char* message = "com.apple.UIKit.activity.Message";
inline constexpr const char* mail = "com.apple.UIKit.activity.Mail";
inline constexpr const char* copyToPasteboard = "com.apple.UIKit.activity.CopyToPasteboard";
inline constexpr const char* saveToCameraRoll = "com.apple.UIKit.activity.SaveToCameraRoll";
inline constexpr const char* print = "com.apple.UIKit.activity.Print";
} // namespace ActivityType

/// What a completed share handed over, its items resolved for the chosen activity.
struct SharedItems {
    std::string activityType;
    std::optional<std::string> subject;
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<const Image>> images;
    std::vector<sys::URL> urls;
};

class ActivityViewController : public ViewController {
public:
    // activity type (none when cancelled), completed, returned items, error text
    using Completion =
        std::function<void(std::optional<std::string>, bool, const std::vector<std::any>&,
                           std::optional<std::string>)>;
    using Recorder = std::function<void(const SharedItems&)>;

    // Shown over the presenter, as the platform's sheet is on a phone.
    explicit ActivityViewController(std::vector<std::any> activityItems);

    const std::vector<std::any>& activityItems() const { return items_; }
    const std::vector<std::string>& excludedActivityTypes() const { return excluded_; }
    void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }
    const Completion& completionWithItemsHandler() const { return completion_; }
    void setCompletionWithItemsHandler(Completion completion) {
        completion_ = std::move(completion);
    }
    const std::optional<std::string>& subject() const { return subject_; }
    void setSubject(std::optional<std::string> subject) { subject_ = std::move(subject); }

    /// The activities the device offers: the platform's own and those of installed apps' share
    /// extensions (settable for tests and by the configuration).
    static std::vector<std::string> deviceActivityTypes();
    static void setDeviceActivityTypes(std::vector<std::string> types);
    /// The activities this sheet shows: the device's, less the excluded and those the sheet's
    /// own check leaves out.
    std::vector<std::string> availableActivityTypes() const;
    /// The sheet's per-activity check; a subclass may leave further activities out.
    virtual bool shouldExcludeActivityType(const std::string& activityType) const;

    /// The items as the chosen activity receives them (providers asked for that activity).
    SharedItems resolvedItems(const std::string& activityType) const;

    /// The recorder of completed shares; none by default.
    static void setRecorder(Recorder recorder);

    // Ends the sheet as the user would: it dismisses itself, then the completion runs with the
    // activity chosen (none when cancelled). A completed share is recorded first.
    void complete(std::optional<std::string> activityType, bool completed);

    void loadView() override;

private:
    std::vector<std::any> items_;
    std::vector<std::string> excluded_;
    std::optional<std::string> subject_;
    Completion completion_;
};

} // namespace sys::ui
