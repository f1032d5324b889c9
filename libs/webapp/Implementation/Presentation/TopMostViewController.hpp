// The view controller the host presents from: from the key window's root, what each
// controller presents, the visible controller of a navigation controller and the selected one
// of a tab bar controller, until none of these leads further.
#pragma once

#include "system/ui/ViewController.hpp"

#include <memory>

namespace wirelet {

// Main thread. None without a key window or without a root view controller.
std::shared_ptr<sys::ui::ViewController> topMostViewController();

} // namespace wirelet
