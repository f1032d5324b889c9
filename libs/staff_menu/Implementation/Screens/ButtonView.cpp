/*
 * Draws an action's button and runs its task when tapped. The alert and loading flag live in named
 * state of the view context, so the view drawn next and the task started earlier share them.
 */
#include "libs/staff_menu/Implementation/Screens/ButtonView.hpp"

#include "libs/staff_menu/Implementation/Screens/ActivityIndicator.hpp"
#include "system/runtime/MainLoop.hpp"

namespace secretmenu {
namespace {

namespace ui = sys::ui::declarative;

// Receives copies, since the drawn view may be gone before the action ends.
sys::Task<void> runTap(std::function<SecretMenuItem::AlertTask()> onTap, AlertState alert,
                       ViewState<bool> isLoading) {
    std::optional<SecretMenuAlert> result = co_await onTap();
    co_await sys::resumeOn(sys::mainLoop());
    if (result) {
        alert.set(std::move(result));
    }
    // Cleared after the alert is stored, and also when there is none, so the spinner stops either
    // way.
    isLoading.set(false);
}

} // namespace

ButtonView::ButtonView(std::string text, bool isEnabled,
                       std::function<SecretMenuItem::AlertTask()> onTap, const ViewContext& context)
    : text_(std::move(text))
    , isEnabled_(isEnabled)
    , onTap_(std::move(onTap))
    , context_(context)
    , alert_(context.state<std::optional<SecretMenuAlert>>("alert", std::nullopt))
    , isLoading_(context.state("isLoading", false)) {}

ui::ViewValue ButtonView::body() const {
    auto button = ui::ViewValue::button(text_, [view = *this] { view.tap(); })
                      .disabled(!isEnabled_ || isLoading_.get())
                      .overlay(ActivityIndicator{isLoading_.get()}.body());
    return withAlertBehind(std::move(button), context_, alert_);
}

void ButtonView::tap() const {
    // Raised before the task starts, so the button is disabled for the whole run.
    isLoading_.set(true);
    sys::spawn(sys::mainLoop(), runTap(onTap_, alert_, isLoading_));
}

} // namespace secretmenu
