/*
 * Holds the content of an alert or action sheet and runs the action that is chosen. Each change to
 * title, message, actions or fields is stored first and then passed to reloadView(), which
 * rebuilds the view if it is loaded. A tap in the view comes back to chooseAction(), which
 * dismisses first and runs the handler afterwards.
 */
#include "system/ui/AlertController.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/ui/AlertView.hpp"

#include <algorithm>

namespace sys::ui {

AlertController::AlertController(std::optional<std::string> title,
                                 std::optional<std::string> message, AlertControllerStyle style)
    : alertTitle_(std::move(title))
    , message_(std::move(message))
    , style_(style) {
    setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
}

void AlertAction::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Before the action is shown there is no button and only the flag changes; AlertView reads the
    // flag when it makes the button.
    if (const std::shared_ptr<Control> button = button_.lock()) {
        button->setEnabled(enabled);
    }
}

void AlertController::loadView() {
    // The view has to be set first, because reloadView() does nothing until a view is loaded.
    setView(make<AlertView>(weakAs<AlertController>()));
    reloadView();
}

void AlertController::reloadView() {
    if (isViewLoaded()) {
        if (const auto shown = std::dynamic_pointer_cast<AlertView>(view())) {
            shown->reload();
        }
    }
}

void AlertController::setAlertTitle(std::optional<std::string> title) {
    alertTitle_ = std::move(title);
    reloadView();
}

void AlertController::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    reloadView();
}

void AlertController::setPreferredAction(std::shared_ptr<AlertAction> action) {
    preferredAction_ = std::move(action);
    reloadView();
}

void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
    // Checked before the action is stored, since AlertView looks for a single cancel action and
    // places it specially.
    if (action->style() == AlertActionStyle::cancel &&
        std::any_of(actions_.begin(), actions_.end(),
                    [](const auto& a) { return a->style() == AlertActionStyle::cancel; })) {
        sys::fatal("UIAlertController can only have one action with a style of "
                   "UIAlertActionStyleCancel");
    }
    actions_.push_back(action);
    reloadView();
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure) {
    if (style_ != AlertControllerStyle::alert) {
        sys::fatal("Text fields can only be added to an alert controller of style "
                   "UIAlertControllerStyleAlert");
    }
    auto field = make<TextField>();
    field->setBorderStyle(TextBorderStyle::roundedRect); // as the alert draws its fields
    if (configure) {
        // Runs after the default border is set, so the caller can override it, and before the
        // field is stored and shown.
        configure(*field);
    }
    textFields_.push_back(field);
    reloadView();
}

void AlertController::chooseAction(const AlertAction& action) {
    // Matches by address, so a different action with the same title does not count. An unknown or
    // disabled action is ignored and the alert stays up.
    auto found = std::find_if(actions_.begin(), actions_.end(),
                              [&action](const auto& a) { return a.get() == &action; });
    if (found == actions_.end() || !(*found)->isEnabled()) {
        return;
    }
    // The closure shares ownership of the action, which keeps it and its handler alive until the
    // dismissal has finished.
    std::shared_ptr<AlertAction> chosen = *found;
    dismiss(true, [chosen] {
        if (chosen->handler()) {
            chosen->handler()(*chosen);
        }
    });
}

void AlertController::chooseAction(const std::string& title) {
    // With duplicate titles the first one added is taken. If that one is disabled, the call below
    // does nothing.
    auto found = std::find_if(actions_.begin(), actions_.end(),
                              [&title](const auto& a) { return a->title() == title; });
    if (found == actions_.end()) {
        sys::fatal("The alert has no action titled \"" + title + "\"");
    }
    chooseAction(**found);
}

} // namespace sys::ui
