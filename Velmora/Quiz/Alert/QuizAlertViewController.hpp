// The quiz screens' dialog on a dimmed background: "quit" asks whether to leave a running quiz,
// "continue" whether to go on with an unfinished one. A button dismisses the dialog and then
// reports which button it was.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>

namespace velmora {

class QuizAlertViewController : public sys::ui::ViewController {
public:
    static constexpr const char* positiveIdentifier = "QuizAlert.positive";
    static constexpr const char* negativeIdentifier = "QuizAlert.negative";

    enum class Action { positiveAction, negativeAction };

    explicit QuizAlertViewController(bool isQuit)
        : isQuit(isQuit) {}

    void loadView() override;
    void viewWillTransitionToSize(sys::ui::Size size) override;
    void respond(Action action);

    std::function<void(Action)> eventHandler;
    const bool isQuit;
    std::shared_ptr<sys::ui::View> alertView;
    std::shared_ptr<sys::ui::ImageView> iconImageView;
    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Label> desciptionLabel;
    std::shared_ptr<sys::ui::Button> positiveActionButton;
    std::shared_ptr<sys::ui::Button> negativeActionButton;

private:
    std::shared_ptr<sys::ui::LayoutConstraint> leading_;
    std::shared_ptr<sys::ui::LayoutConstraint> trailing_;
};

} // namespace velmora
