// Stands for the platform's alert controller: an alert or action sheet with a title, a message,
// actions with styles and handlers, and text fields; choosing an action dismisses the alert and
// then runs the action's handler.
#pragma once

#include "system/ui/Control.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys::ui {

enum class AlertControllerStyle { actionSheet, alert };
enum class AlertActionStyle { defaultStyle, cancel, destructive };

class AlertAction : public Object {
public:
    using Handler = std::function<void(AlertAction&)>;

    AlertAction(std::string title, AlertActionStyle style, Handler handler = {})
        : title_(std::move(title))
        , style_(style)
        , handler_(std::move(handler)) {}

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    // Enables or disables the action and the button that shows it.
    void setEnabled(bool enabled);
    const Handler& handler() const { return handler_; }
    // The button the alert's view shows the action with; it follows `isEnabled`.
    void showOn(const std::shared_ptr<Control>& button) { button_ = button; }

private:
    std::string title_;
    AlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
    std::weak_ptr<Control> button_;
};

class AlertController : public ViewController {
public:
    AlertController(std::optional<std::string> title, std::optional<std::string> message,
                    AlertControllerStyle style);

    // The view shows the title, message, fields and actions; changes show at once.
    const std::optional<std::string>& alertTitle() const { return alertTitle_; }
    void setAlertTitle(std::optional<std::string> title);
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    AlertControllerStyle preferredStyle() const { return style_; }

    // A second cancel action is a programming error, as on the platform.
    void addAction(const std::shared_ptr<AlertAction>& action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    std::shared_ptr<AlertAction> preferredAction() const { return preferredAction_; }
    void setPreferredAction(std::shared_ptr<AlertAction> action);
    // Text fields exist only in alerts; the handler configures the new field.
    void addTextField(const std::function<void(TextField&)>& configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

    // What a tap on an enabled action does: the alert dismisses itself, then the handler runs.
    void chooseAction(const AlertAction& action);
    // The action with that title; a missing one is a programming error.
    void chooseAction(const std::string& title);

    void loadView() override;

private:
    // Builds the loaded view's content again.
    void reloadView();

    std::optional<std::string> alertTitle_;
    std::optional<std::string> message_;
    AlertControllerStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<AlertAction> preferredAction_;
    std::vector<std::shared_ptr<TextField>> textFields_;
};

} // namespace sys::ui
