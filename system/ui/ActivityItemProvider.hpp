// Stands for the platform's activity item provider: an item that the share sheet asks for
// once the user has picked an activity, so that what is shared can depend on the activity.
#pragma once

#include <any>
#include <string>

namespace sys::ui {

class ActivityItemProvider {
public:
    explicit ActivityItemProvider(std::any placeholder)
        : placeholder_(std::move(placeholder)) {}
    virtual ~ActivityItemProvider() = default;

    const std::any& placeholderItem() const { return placeholder_; }
    /// The item for the chosen activity; the placeholder unless a subclass says otherwise.
    virtual std::any item(const std::string& /*activityType*/) { return placeholder_; }

private:
    std::any placeholder_;
};

} // namespace sys::ui
