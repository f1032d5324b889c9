// The screen between generating a quiz and its first question: a title, two description rows
// and "Start". Starting stores the new quiz (the one place a quiz enters the database) and hands
// it to the owner, the quiz flow.
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "system/objectdb/Database.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>

namespace velmora {

class QuizStartViewController : public sys::ui::ViewController {
public:
    /// `start`: the quiz being started, now stored.
    struct Action {
        Quiz quiz;
    };
    using EventHandler = std::function<void(Action)>;

    /// Builds the views and loads the view at once; `realm` is where the quiz is stored.
    QuizStartViewController(Quiz quiz, sys::objectdb::Database realm);

    void viewWillLayoutSubviews() override;

    /// The start button's action: stores the quiz and reports it, once. A write that fails
    /// leaves the user on the screen, so a later tap tries again.
    void start();
    bool hasStarted() const { return started_; }

    void didInit() override;

    EventHandler eventHandler;
    const Quiz quiz;
    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Button> startButton;
    std::shared_ptr<sys::ui::Label> questionsCountLabel;
    std::shared_ptr<sys::ui::ImageView> questionsCountIcon;
    std::shared_ptr<sys::ui::ImageView> timeIcon;
    std::shared_ptr<sys::ui::Label> timeLabel;
    std::shared_ptr<sys::ui::View> questionView;
    std::shared_ptr<sys::ui::View> timeView;

private:
    sys::objectdb::Database realm_;
    const bool iPad_;
    bool started_ = false;
};

} // namespace velmora
