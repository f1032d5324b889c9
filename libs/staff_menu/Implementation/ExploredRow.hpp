// What an explored item shows: the item its value builds for itself, a menu of a record's
// fields, or a text row of the item's own content.
#pragma once

#include "libs/staff_menu/Interface/SecretMenuItem.hpp"

namespace secretmenu {

// A value with its own item gets it under the content's display title. A record becomes a menu
// (new id, the content's title and emoji, no subtitle) whose children are one explored item per
// field: titled by the label or "NO_LABEL", with the field's debug text as subtitle. Any other
// value shows as a text item with the content itself.
SecretMenuItem exploredRowItem(const ExploredValue& value, const SecretMenuItem::Content& content);

} // namespace secretmenu
