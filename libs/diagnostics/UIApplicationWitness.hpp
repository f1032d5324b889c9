// How the diagnostics library shows a screen of its own: one replaceable operation that
// presents a view controller over whatever the application's key window shows.
#pragma once

#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>

namespace lurkwell {

struct UIApplicationWitness {
    using PresentFromTopVC =
        std::function<void(const std::shared_ptr<sys::ui::ViewController>& controller,
                           bool animated, std::function<void()> completion)>;

    PresentFromTopVC _presentFromTopVC;

    // Main thread only.
    void presentFromTopVC(const std::shared_ptr<sys::ui::ViewController>& controller, bool animated,
                          std::function<void()> completion = {}) const {
        _presentFromTopVC(controller, animated, std::move(completion));
    }

    // Presents from the top-most controller of the shared application's key window; with no
    // key window, or a window without a root controller, it presents nothing and never calls
    // the completion.
    static UIApplicationWitness live();
};

} // namespace lurkwell
