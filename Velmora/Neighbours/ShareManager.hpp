// Sharing the app (the pager subsystem's share manager): a share sheet with the app's text.
#pragma once

#include "system/ui/ViewController.hpp"

#include <functional>

namespace velmora::ShareManager {

void shareApp(const std::shared_ptr<sys::ui::ViewController>& presenter,
              const std::shared_ptr<sys::ui::View>& source, std::function<void()> completion);

} // namespace velmora::ShareManager
