// The app's pictures by name for the quiz screens, at the main screen's scale.
#pragma once

#include "system/ui/Image.hpp"

#include <memory>
#include <string>

namespace velmora {

/// The main bundle's picture of that name; none when the bundle has none.
std::shared_ptr<const sys::ui::Image> quizImage(const std::string& name);

} // namespace velmora
