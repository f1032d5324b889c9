// Closure actions for controls and bar button items: one closure per event set of a control,
// one per bar button item, each replacing the one installed before it through these calls.
#pragma once

#include "libs/foundation/Trampoline.hpp"
#include "system/ui/BarButtonItem.hpp"
#include "system/ui/Control.hpp"

#include <concepts>
#include <functional>
#include <map>
#include <memory>

namespace tamblin {

// Types that take a closure action for control events, receiving `ActionArgument`.
template <class T>
concept TargetActionable =
    requires(T& value, unsigned events, std::function<void(typename T::ActionArgument&)> closure) {
        value.setAction(events, closure);
    };

// Types that take a closure action for a tap, receiving `ActionArgument`.
template <class T>
concept TapActionable =
    requires(T& value, std::function<void(typename T::ActionArgument&)> closure) {
        value.setAction(closure);
    };

namespace detail {

// The control's table of trampolines by exact event set, attached to the control.
struct ControlActionTable {
    std::map<unsigned, std::shared_ptr<Trampoline>> byEvents;
};
inline const char controlActionsKey = 0;
inline const char barButtonItemActionKey = 0;

void installControlAction(sys::ui::Control& control, unsigned events,
                          std::shared_ptr<Trampoline> trampoline);

} // namespace detail

// Installs `closure` as the control's action for exactly `events`, replacing the closure
// installed for the same event set through this call; the closure receives the control in its
// own type. Actions added by other means stay.
template <class C>
    requires std::derived_from<C, sys::ui::Control>
void setAction(C& control, unsigned events, std::function<void(C&)> closure) {
    detail::installControlAction(control, events,
                                 sys::ui::make<ActionTrampoline<C>>(std::move(closure)));
}

// Makes `closure` the item's action, replacing any previous target and action.
void setAction(sys::ui::BarButtonItem& item, std::function<void(sys::ui::BarButtonItem&)> closure);

} // namespace tamblin
