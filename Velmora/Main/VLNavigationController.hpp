// The app's navigation controller: a see-through bar with white titles, and every push and pop
// announced on the default notification centre, which tells the tab bar when to hide and show.
#pragma once

#include "system/ui/NavigationController.hpp"

namespace velmora {

namespace NavigationNotification {
inline constexpr const char* push = "PushViewController";
inline constexpr const char* pop = "PopViewController";
inline constexpr const char* popToRoot = "PopToRootViewController";
} // namespace NavigationNotification

class VLNavigationController : public sys::ui::NavigationController {
public:
    using sys::ui::NavigationController::NavigationController;

    void viewDidLoad() override;
    // After the push, "PushViewController" unless the pushed screen is the first one.
    void pushViewController(const std::shared_ptr<sys::ui::ViewController>& controller,
                            bool animated) override;
    // "PopViewController" first, also when nothing can be popped.
    std::shared_ptr<sys::ui::ViewController> popViewController(bool animated) override;
    // "PopToRootViewController" first.
    std::vector<std::shared_ptr<sys::ui::ViewController>>
    popToRootViewController(bool animated) override;
};

} // namespace velmora
