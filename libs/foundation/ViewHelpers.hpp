// Small conveniences on views, layers, windows and insets: visibility as the opposite of hidden,
// the controller a window shows on top, and inset shorthands.
#pragma once

#include "system/ui/Layer.hpp"
#include "system/ui/View.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/geometry/EdgeInsets.hpp"

#include <memory>

namespace tamblin {

inline bool isVisible(const sys::ui::View& view) {
    return !view.isHidden();
}
inline void setVisible(sys::ui::View& view, bool visible) {
    view.setHidden(!visible);
}
inline bool isVisible(const sys::ui::Layer& layer) {
    return !layer.isHidden();
}
inline void setVisible(sys::ui::Layer& layer, bool visible) {
    layer.setHidden(!visible);
}

// Top and bottom `vertical`, left and right `horizontal`.
inline sys::ui::EdgeInsets edgeInsets(double horizontal, double vertical) {
    return sys::ui::EdgeInsets{vertical, horizontal, vertical, horizontal};
}
inline sys::ui::EdgeInsets edgeInsets(double all) {
    return sys::ui::EdgeInsets{all, all, all, all};
}

// From the root controller: what it presents wins, then the top of a navigation stack (a
// navigation controller with an empty stack is itself the answer); other containers, tab bar
// controllers among them, are the answer themselves.
std::shared_ptr<sys::ui::ViewController> topMostViewController(const sys::ui::Window& window);

} // namespace tamblin
