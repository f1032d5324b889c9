// Stands for the platform's share sheet: the items to share, the activities left out, and the
// completion that reports which activity ran. There is no sheet; tests finish it with
// `complete`.
#pragma once

#include "system/ui/ViewController.hpp"

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sys::ui {

class ActivityViewController : public ViewController {
public:
    // activity type (none when cancelled), completed, returned items, error text
    using Completion =
        std::function<void(std::optional<std::string>, bool, const std::vector<std::any>&,
                           std::optional<std::string>)>;

    explicit ActivityViewController(std::vector<std::any> activityItems)
        : items_(std::move(activityItems)) {}

    const std::vector<std::any>& activityItems() const { return items_; }
    const std::vector<std::string>& excludedActivityTypes() const { return excluded_; }
    void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }
    const Completion& completionWithItemsHandler() const { return completion_; }
    void setCompletionWithItemsHandler(Completion completion) {
        completion_ = std::move(completion);
    }

    // Ends the sheet as the user would: it dismisses itself, then the completion runs with the
    // activity chosen (none when cancelled).
    void complete(std::optional<std::string> activityType, bool completed);

private:
    std::vector<std::any> items_;
    std::vector<std::string> excluded_;
    Completion completion_;
};

} // namespace sys::ui
