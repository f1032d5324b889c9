// The menu's own fixed texts are keys of the app's main string table: shown translated where the
// table has them, as they are where it does not.
#pragma once

#include <string>

namespace secretmenu {

std::string localized(const std::string& key);

} // namespace secretmenu
