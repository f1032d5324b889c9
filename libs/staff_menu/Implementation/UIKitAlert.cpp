/*
 * Turns a SecretMenuAlert into a system alert controller and keeps its presentation in step with
 * the owner's binding. The owner calls update() after a change: it presents when the binding is
 * true and nothing is up, and dismisses its own alert when the binding is false. A tapped button
 * runs its handler and then sets the binding to false, which clears the owner's alert.
 */
#include "libs/staff_menu/Implementation/UIKitAlert.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/TextField.hpp"

namespace secretmenu {
namespace {

// default_ leaves the switch for the final return, so a value outside the three cases would also
// get the default style.
sys::ui::AlertActionStyle style(SecretMenuAlert::Action::Style style) {
    switch (style) {
    case SecretMenuAlert::Action::Style::cancel:
        return sys::ui::AlertActionStyle::cancel;
    case SecretMenuAlert::Action::Style::destructive:
        return sys::ui::AlertActionStyle::destructive;
    case SecretMenuAlert::Action::Style::default_:
        break;
    }
    return sys::ui::AlertActionStyle::defaultStyle;
}

// The fields as the handlers read them, in the order they were added.
std::vector<SecretMenuAlert::TextField> fieldsOf(const sys::ui::AlertController& alert) {
    std::vector<SecretMenuAlert::TextField> fields;
    for (const auto& field : alert.textFields()) {
        fields.push_back(
            {field->text(), field->placeholder().value_or(""), field->isSecureTextEntry()});
    }
    return fields;
}

} // namespace

AlertBinding AlertBinding::over(std::optional<SecretMenuAlert>& state) {
    return AlertBinding{
        [&state] { return state.has_value(); },
        [&state](bool presented) {
            if (!presented) {
                state.reset();
            }
        },
    };
}

// The given presenter is used while it lives. Without one, or once it is gone, the bridge falls
// back to a controller of its own, which it keeps so that later calls return the same one.
std::shared_ptr<sys::ui::ViewController> UIKitAlert::viewController() {
    if (const auto presenter = presenter_.lock()) {
        return presenter;
    }
    if (!viewController_) {
        viewController_ = sys::ui::make<sys::ui::ViewController>();
    }
    return viewController_;
}

std::shared_ptr<sys::ui::AlertController>
UIKitAlert::makeAlertController(const SecretMenuAlert& alert, const AlertBinding& isPresented) {
    auto controller = sys::ui::make<sys::ui::AlertController>(alert.title, alert.message,
                                                              sys::ui::AlertControllerStyle::alert);
    for (const auto& config : alert.textFields) {
        if (const auto* custom = std::get_if<SecretMenuAlert::Custom>(&config)) {
            controller->addTextField([configure = custom->configure](sys::ui::TextField& field) {
                // The configure function edits a plain model, which is then written back to the
                // field. The model cannot express a missing placeholder, so none becomes "" on the
                // way in and "" becomes none on the way out.
                SecretMenuAlert::TextField model{field.text(), field.placeholder().value_or(""),
                                                 field.isSecureTextEntry()};
                configure(model);
                field.setText(model.text);
                field.setPlaceholder(model.placeholder.empty() ? std::nullopt
                                                               : std::optional(model.placeholder));
                field.setSecureTextEntry(model.isSecureTextEntry);
            });
        } else {
            // Any other configuration still adds a plain field, so the list passed to the handlers
            // has an entry for it.
            controller->addTextField();
        }
    }
    // The controller owns its actions and they own these closures, so a strong capture would be a
    // cycle that keeps the alert alive.
    std::weak_ptr<sys::ui::AlertController> weak = controller;
    for (const auto& action : alert.actions) {
        controller->addAction(sys::ui::make<sys::ui::AlertAction>(
            action.title, style(action.style),
            [handler = action.handler, weak, isPresented](sys::ui::AlertAction&) {
                // The fields are read and the handler runs before the binding turns false, because
                // with AlertBinding::over that write destroys the owner's alert.
                if (const auto shown = weak.lock()) {
                    handler(fieldsOf(*shown));
                }
                isPresented.set(false);
            }));
    }
    return controller;
}

void UIKitAlert::update(const std::optional<SecretMenuAlert>& alert,
                        const AlertBinding& isPresented) {
    if (!alert) {
        isPresented.set(false);
        return;
    }
    const auto presenter = viewController();
    if (!presenter) {
        return;
    }
    if (isPresented.get()) {
        // update() can run again while an alert is up; whatever the presenter is showing, no
        // second alert is made.
        if (presenter->presentedViewController()) {
            return;
        }
        auto controller = makeAlertController(*alert, isPresented);
        alertController_ = controller;
        // The closure owns both controllers: alertController_ is only a weak reference, so without
        // this capture the new alert would be destroyed before the turn runs.
        sys::mainLoop().post([presenter, controller] { presenter->present(controller, true); });
        return;
    }
    const auto shown = alertController_.lock();
    // Dismisses only when the controller on screen is the one made here, so something else the
    // host screen presented stays up. If the alert is already gone, the lock gives null and
    // nothing happens.
    if (shown && shown == presenter->presentedViewController()) {
        presenter->dismiss(true);
    }
}

} // namespace secretmenu
