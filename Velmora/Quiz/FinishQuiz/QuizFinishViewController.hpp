// The result of a finished quiz: an animation, a title, the category, the play time and the
// share of right answers in two white boxes, a share button and a finish button. In the quiz
// flow the share is reported to the owner, which draws the picture; in the review of a finished
// quiz the screen has its own background, a close item, and its bottom button shares itself.
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "system/objectdb/Database.hpp"
#include "system/sdk/animation/AnimationView.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>

namespace velmora {

class QuizFinishViewController : public sys::ui::ViewController {
public:
    static constexpr const char* shareIdentifier = "QuizFinish.share";
    static constexpr const char* finishIdentifier = "QuizFinish.finish";

    struct Share {
        sys::ui::Rect rect;
        std::shared_ptr<sys::ui::View> senderView;
    };
    using Action = Share;

    /// `database` is where the quiz's category is looked up.
    QuizFinishViewController(Quiz quiz, bool finished, sys::objectdb::Database database);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillTransitionToSize(sys::ui::Size size) override;
    bool perform(std::string_view selector, sys::ui::Object* sender) override;

    /// The animation, the texts and both boxes, in the view's coordinates.
    sys::ui::Rect resultRect() const;
    void share();
    void finish();
    void closeQuiz();

    std::function<void(Action)> eventHandler;
    std::shared_ptr<sys::sdk::animation::AnimationView> animationView;
    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Label> descriptionLabel;
    std::shared_ptr<sys::ui::View> timeView;
    std::shared_ptr<sys::ui::View> scoreView;
    std::shared_ptr<sys::ui::Label> timeLabel;
    std::shared_ptr<sys::ui::Label> timeDescription;
    std::shared_ptr<sys::ui::Label> scoreLabel;
    std::shared_ptr<sys::ui::Label> scoreDescription;
    std::shared_ptr<sys::ui::Button> shareButton;
    std::shared_ptr<sys::ui::Button> finishButton;
    const bool finished;
    const Quiz quiz;

private:
    void updateDeviceConstraints();

    sys::objectdb::Database database_;
    std::string categoryTitle_;
    std::shared_ptr<sys::ui::LayoutConstraint> animationTop_;
    std::shared_ptr<sys::ui::LayoutConstraint> scoreTrailing_;
    std::shared_ptr<sys::ui::LayoutConstraint> timeLeading_;
    std::shared_ptr<sys::ui::LayoutConstraint> shareTop_;
    std::vector<std::shared_ptr<sys::ui::LayoutConstraint>> finishPlacement_;
};

} // namespace velmora
