// The view controller the user sees at the top of the tree below a controller: down through a
// navigation controller's visible screen, a tab bar controller's selected tab and presentations.
#pragma once

#include "system/ui/ViewController.hpp"

#include <memory>

namespace velmora {

std::shared_ptr<sys::ui::ViewController>
topViewController(const std::shared_ptr<sys::ui::ViewController>& controller);

} // namespace velmora
