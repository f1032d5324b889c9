// How the web-app screen is shown and hidden for one trigger: by the app itself, or modally by
// the host from the top-most view controller.
#pragma once

#include "system/runtime/Task.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <variant>

namespace wirelet {

struct WireletNavigation {
    struct Custom {
        // Main thread.
        std::function<void(std::shared_ptr<sys::ui::ViewController>)> show;
        // Main thread; the trigger ends once the task has returned.
        std::function<sys::Task<void>(std::shared_ptr<sys::ui::ViewController>)> dismiss;
    };
    struct Modal {};

    static WireletNavigation custom(Custom navigation) { return {std::move(navigation)}; }
    static WireletNavigation modal() { return {Modal{}}; }

    bool isModal() const { return std::holds_alternative<Modal>(kind); }
    const Custom* customNavigation() const { return std::get_if<Custom>(&kind); }

    std::variant<Custom, Modal> kind;
};

} // namespace wirelet
