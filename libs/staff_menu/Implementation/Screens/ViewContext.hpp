// Where a view of the menu is drawn: the store of view state, the screen and the place in it
// (what keeps the view's state), the identity of the row's item, and the controller alerts are
// presented from. The menu's refresh signal is in the environment.
#pragma once

#include "libs/staff_menu/Implementation/Screens/ViewStateStore.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <functional>
#include <memory>
#include <string>

namespace secretmenu {

struct ViewContext {
    std::shared_ptr<ViewStateStore> store;
    std::string screen;
    std::string place;
    // The id of the item the enclosing list shows at this place (empty for a custom view):
    // views that own a view model make a new one when the row shows another item.
    std::string rowID;
    std::weak_ptr<sys::ui::ViewController> presenter;

    // The row at `position` of a list, showing `item`.
    ViewContext row(std::size_t position, const SecretMenuItem& item) const;
    // A part of this view that keeps state of its own.
    ViewContext child(const std::string& name) const;
    // The screen pushed from this place.
    ViewContext pushedScreen() const;

    template <class T>
    ViewState<T> state(const std::string& name, T initial) const {
        return *store->slot<ViewState<T>>(screen, place + "|" + name, [&] {
            return new ViewState<T>(store, std::move(initial));
        });
    }
    template <class T, class Make>
    std::shared_ptr<T> slot(const std::string& name, Make make) const {
        return store->slot<T>(screen, place + "|" + name, make);
    }
};

// A custom view of the menu's own that keeps view state: the menu draws it with its context.
using ContextView = std::function<sys::ui::declarative::ViewValue(const ViewContext&)>;

} // namespace secretmenu
