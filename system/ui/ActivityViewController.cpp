#include "system/ui/ActivityViewController.hpp"

namespace sys::ui {

void ActivityViewController::complete(std::optional<std::string> activityType, bool completed) {
    auto completion = completion_;
    dismiss(true, [completion, activityType, completed] {
        if (completion) {
            completion(activityType, completed, {}, std::nullopt);
        }
    });
}

} // namespace sys::ui
