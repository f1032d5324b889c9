#include "libs/staff_menu/Implementation/Screens/ToggleView.hpp"

#include "system/runtime/MainLoop.hpp"

namespace secretmenu {
namespace {

namespace ui = sys::ui::declarative;

sys::Task<void> runFlip(std::function<SecretMenuItem::AlertTask(bool)> onSelect, bool isOn,
                        AlertState alert) {
    std::optional<SecretMenuAlert> result = co_await onSelect(isOn);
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
    auto toggle = ui::ViewValue::toggle(
        text_, ui::Binding<bool>(isToggled_, [view = *this](bool isOn) { view.flip(isOn); }));
    return withAlertBehind(std::move(toggle), context_, alert_);
}

void ToggleView::flip(bool isOn) const {
    if (!isEnabled_) {
        // The switch is drawn again from the item's state.
        context_.store->sendWillChange();
        return;
    }
    sys::spawn(sys::mainLoop(), runFlip(onSelect_, isOn, alert_));
}

} // namespace secretmenu
