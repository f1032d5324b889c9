// The content of most of the backend client's staff menu items.
#pragma once

#include "libs/staff_menu/Interface/SecretMenuItem.hpp"

#include <optional>
#include <string>

namespace kestrin {

// A fresh random id, the fixed title, the emoji if any, and no subtitle.
secretmenu::SecretMenuItem::Content plainContent(std::string title,
                                                 std::optional<std::string> emoji = std::nullopt);

} // namespace kestrin
