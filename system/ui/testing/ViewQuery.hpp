// Finding views in a tree by accessibility identifier, by the text they show or by the bar item
// they stand for, and the tree printed as indented text. Hidden subtrees are neither searched
// nor tappable.
#pragma once

#include "system/ui/BarButtonItem.hpp"
#include "system/ui/View.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sys::ui::testing {

// The first view (depth first, in subview order) with the accessibility identifier.
std::shared_ptr<View> findView(const std::shared_ptr<View>& root, std::string_view identifier);

// The first view that shows `text`: a label's text, a button's current title, a text field's
// text or placeholder, a text view's text, or an accessibility label.
std::shared_ptr<View> findViewWithText(const std::shared_ptr<View>& root, std::string_view text);

// The view a bar shows for `item`: its custom view, or the bar button standing for it.
std::shared_ptr<View> findBarButton(const std::shared_ptr<View>& root, const BarButtonItem& item);

// The same, cast to the view class wanted; null when the view found is of another class.
template <class T>
std::shared_ptr<T> find(const std::shared_ptr<View>& root, std::string_view identifier) {
    return std::dynamic_pointer_cast<T>(findView(root, identifier));
}

// The first view of class T in the tree under `root`, hidden views and what they hold left out.
template <class T>
std::shared_ptr<T> findViewOfType(const std::shared_ptr<View>& root) {
    if (!root || root->isHidden()) {
        return nullptr;
    }
    if (auto found = std::dynamic_pointer_cast<T>(root)) {
        return found;
    }
    for (const auto& subview : root->subviews()) {
        if (auto found = findViewOfType<T>(subview)) {
            return found;
        }
    }
    return nullptr;
}

// What a view shows as text, as `findViewWithText` reads it (none for views without text).
std::optional<std::string> shownText(const View& view);

// One line per view, indented two spaces per level: its class, identifier, text, frame and
// whether it is hidden.
std::string viewTree(const View& root);

} // namespace sys::ui::testing
