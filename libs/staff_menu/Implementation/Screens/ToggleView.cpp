/*
 * Draws a switch and turns a flip into an asynchronous action. The switch reads its value through
 * a binding to the item's own getter, so a flip stores nothing here: it starts a task that awaits
 * the handler and then sets the alert state, which is kept in the context's store and so outlasts
 * this short-lived view value.
 */
#include "libs/staff_menu/Implementation/Screens/ToggleView.hpp"

#include "libs/staff_menu/Implementation/ForceViewUpdater.hpp"
#include "system/runtime/MainLoop.hpp"

namespace secretmenu {
namespace {

namespace ui = sys::ui::declarative;

// The parameters are taken by value so that the coroutine owns them: it may still be suspended
// when the view that started it is gone.
sys::Task<void> runFlip(std::function<SecretMenuItem::AlertTask(bool)> onSelect, bool isOn,
                        AlertState alert) {
    std::optional<SecretMenuAlert> result = co_await onSelect(isOn);
    // The handler may finish on another thread, while view state may be set on the main thread
    // only. A result of nullopt clears the alert.
    co_await sys::resumeOn(sys::mainLoop());
    alert.set(std::move(result));
}

} // namespace

ToggleView::ToggleView(std::string text, bool isEnabled, std::function<bool()> isToggled,
                       std::function<SecretMenuItem::AlertTask(bool)> onSelect,
                       const ViewContext& context)
    : text_(std::move(text))
    , isEnabled_(isEnabled)
    , isToggled_(std::move(isToggled))
    , onSelect_(std::move(onSelect))
    , context_(context)
    , alert_(context.state<std::optional<SecretMenuAlert>>("alert", std::nullopt)) {}

ui::ViewValue ToggleView::body() const {
    // The reader runs after body() has returned, so it captures a copy of the view, not `this`.
    return ui::ViewValue::environmentReader([view = *this](const ui::Environment& environment) {
        // Holding the refresh signal draws the switch again, from the item's state, after
        // every action of the menu.
        environment.object<ForceViewUpdater>();
        auto toggle = ui::ViewValue::toggle(
                          view.text_, ui::Binding<bool>(view.isToggled_,
                                                        [view](bool isOn) { view.flip(isOn); }))
                          .disabled(!view.isEnabled_);
        return withAlertBehind(std::move(toggle), view.context_, view.alert_);
    });
}

void ToggleView::flip(bool isOn) const {
    sys::spawn(sys::mainLoop(), runFlip(onSelect_, isOn, alert_));
}

} // namespace secretmenu
