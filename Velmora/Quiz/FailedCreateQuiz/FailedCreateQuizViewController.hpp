// The screen shown when a quiz could not be made: a title, an explanation and a button that asks
// to try again. It draws no background: the quiz flow's picture and bar stay around it.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>

namespace velmora {

class FailedCreateQuizViewController : public sys::ui::ViewController {
public:
    static constexpr const char* tryAgainIdentifier = "FailedCreateQuiz.tryAgain";

    enum class Action { tryAgain };

    void loadView() override;
    void tryAgain();

    std::function<void(Action)> eventHandler;
    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Button> tryAgainButton;
    std::shared_ptr<sys::ui::Label> descriptionLabel;
};

} // namespace velmora
