/*
 * Connects closures to controls and bar button items through trampolines registered as their
 * targets. A control carries an attached table of its trampolines, so a later call can find the
 * one it replaces; an item has a single slot that each call overwrites.
 */
#include "libs/foundation/ControlActions.hpp"

namespace tamblin::detail {

void installControlAction(sys::ui::Control& control, unsigned events,
                          std::shared_ptr<Trampoline> trampoline) {
    auto table = control.attachedValues().get<ControlActionTable>(&controlActionsKey);
    if (table) {
        // The lookup is by exact value: event sets 1 and 3 are separate entries, although they
        // share a bit.
        if (auto found = table->byEvents.find(events); found != table->byEvents.end()) {
            // The old trampoline must be removed while the table still names it, or both closures
            // would stay registered.
            control.removeTarget(found->second.get(), std::string(actionWithSenderSelector),
                                 events);
        }
    } else {
        table = std::make_shared<ControlActionTable>();
        control.attachedValues().setOwned(&controlActionsKey, table);
    }
    // Registered before the next line moves the pointer into the table.
    control.addTarget(trampoline, std::string(actionWithSenderSelector), events);
    table->byEvents[events] = std::move(trampoline);
}

} // namespace tamblin::detail

namespace tamblin {

void setAction(sys::ui::BarButtonItem& item, std::function<void(sys::ui::BarButtonItem&)> closure) {
    auto trampoline = sys::ui::make<ActionTrampoline<sys::ui::BarButtonItem>>(std::move(closure));
    item.setTarget(trampoline);
    item.setAction(std::string(actionWithSenderSelector));
    item.attachedValues().setOwned(&detail::barButtonItemActionKey, trampoline);
}

} // namespace tamblin
