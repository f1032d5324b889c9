/*
 * Draws a one-field form from a view state and sends its text as a diagnostics event. Typing
 * replaces the state with a changed copy, and body() reads it to decide whether the button is
 * enabled and the overlay shown. send() switches the overlay on, tracks the event and starts a
 * task that later resets the state. The closures and that task work through copies of the state
 * handle.
 */
#include "libs/staff_menu/Implementation/StandardItems/CustomEventView.hpp"

#include "libs/staff_menu/Implementation/Screens/Localized.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Sleep.hpp"
#include "system/ui/Device.hpp"

#include <chrono>

namespace secretmenu {
namespace {

namespace ui = sys::ui::declarative;

// Takes the state handle by value, because the coroutine goes on after send() has returned and
// must not refer to the view that started it.
sys::Task<void> resetLater(ViewState<CustomEventVM> viewModel) {
    try {
        co_await sys::sleepFor(std::chrono::seconds(3));
    } catch (...) {
        // Cancelled or not, the form is emptied.
    }
    // A fresh model clears the text and the overlay flag in one write, so the section is enabled
    // again while its button waits for new text.
    viewModel.set(CustomEventVM());
}

bool supportsForm() {
    const std::string& version = sys::ui::Device::current().systemVersion();
    // atoi stops at the first character that is not a digit: "15.4.1" gives 15 and passes, "14.8"
    // gives 14 and fails, and text without a leading number gives 0 and fails.
    return std::atoi(version.c_str()) >= 15;
}

} // namespace

CustomEventView::CustomEventView(lurkwell::Lurkwell lurkwell, const ViewContext& context)
    : lurkwell_(std::move(lurkwell))
    , viewModel_(context.state("viewModel", CustomEventVM())) {}

ui::ViewValue CustomEventView::body() const {
    if (!supportsForm()) {
        return ui::ViewValue::text(localized("This feature only supports iOS 15+"));
    }
    const CustomEventVM& model = viewModel_.get();
    // The binding's closures run after body() has returned, so they capture a copy of the handle
    // and not the model reference above.
    const ViewState<CustomEventVM> state = viewModel_;
    auto form = ui::ViewValue::form({
        ui::ViewValue::section(
            localized("Send custom event"),
            {
                ui::ViewValue::textField(
                    localized("Custom string"),
                    ui::Binding<std::string>([state] { return state.get().customString; },
                                             [state](std::string text) {
                                                 // Changes a copy of the whole model, so the overlay
                                                 // flag keeps its value when the text is replaced.
                                                 CustomEventVM changed = state.get();
                                                 changed.customString = std::move(text);
                                                 state.set(std::move(changed));
                                             }))
                    .disableAutocorrection(),
                ui::ViewValue::button(localized("Send event"), [view = *this] { view.send(); })
                    .disabled(model.customString.empty()),
            })
            .disabled(model.shouldDisplayOverlay),
        ui::ViewValue::section(
            localized("Explanation"),
            {ui::ViewValue::vstack({ui::ViewValue::text(localized(explanation))})}),
    });
    if (!model.shouldDisplayOverlay) {
        return form;
    }
    // The spinner on a dimmed layer that covers the whole screen, under the bars too.
    return std::move(form).overlay(
        ui::ViewValue::progressView()
            .foregroundColor(sys::ui::Color::white())
            .frame({.maxWidth = ui::Frame::infinity, .maxHeight = ui::Frame::infinity})
            .background(sys::ui::Color::sRGB(0, 0, 0, 0.75))
            .ignoresSafeArea());
}

void CustomEventView::send() const {
    // Works on a copy, so the event carries the text as it stood at the tap, whatever is written
    // to the state afterwards.
    CustomEventVM sending = viewModel_.get();
    sending.shouldDisplayOverlay = true;
    viewModel_.set(sending);
    lurkwell_.track(
        lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::info, {"custom_event"}, std::nullopt,
                             std::nullopt,
                             {{"custom_string", tamblin::JSONValue::string(sending.customString)}}),
        "SecretMenu/Implementation/StandardItems/CustomEventView", "send()", __LINE__);
    // The reset writes view state, so it is spawned on the main loop; send() does not wait for it.
    sys::spawn(sys::mainLoop(), resetLater(viewModel_));
}

} // namespace secretmenu
