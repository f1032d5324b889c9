/*
 * Looks up the key window and its top-most controller anew on every call, so the closure holds no
 * window or controller that could go stale.
 */
#include "libs/diagnostics/UIApplicationWitness.hpp"

#include "libs/foundation/ViewHelpers.hpp"
#include "system/ui/Application.hpp"

namespace lurkwell {

UIApplicationWitness UIApplicationWitness::live() {
    return UIApplicationWitness{[](const std::shared_ptr<sys::ui::ViewController>& controller,
                                   bool animated, std::function<void()> completion) {
        const std::shared_ptr<sys::ui::Window> window = sys::ui::Application::shared().keyWindow();
        if (!window) {
            return;
        }
        const std::shared_ptr<sys::ui::ViewController> top =
            tamblin::topMostViewController(*window);
        if (!top) {
            return;
        }
        // Without a completion from the caller, an empty function is passed on here.
        top->present(controller, animated, std::move(completion));
    }};
}

} // namespace lurkwell
