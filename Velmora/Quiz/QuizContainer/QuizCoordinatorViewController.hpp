// Runs one quiz from end to end in a container under the quiz progress bar: the generation of a
// quiz for a category, the start screen, the questions, and the finish or failed-generation
// screen, one child at a time as the state says. It counts the play time (each stretch of play
// once), asks before the user leaves a running quiz, and shares a picture of the result.
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "Velmora/Quiz/Quiz/QuizHelpSteps.hpp"
#include "Velmora/Quiz/QuizContainer/QuizProgressView.hpp"
#include "Velmora/Quiz/QuizManager.hpp"
#include "Velmora/Quiz/QuizServerCategory.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/objectdb/Database.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace velmora {

class QuizCoordinatorViewController : public sys::ui::ViewController {
public:
    struct Generate {
        QuizServerCategory category;
    };
    struct Play {
        Quiz quiz;
    };
    struct Start {};
    struct Finish {};
    struct Failed {};
    using State = std::variant<Generate, Play, Start, Finish, Failed>;

    struct Environment {
        /// The database the play time is written to and categories are read from.
        std::function<sys::objectdb::Database()> database;
        /// The generation screen for a category; it reports the new quiz, or none when none
        /// could be made.
        std::function<std::shared_ptr<sys::ui::ViewController>(
            const QuizServerCategory&, std::function<void(std::optional<Quiz>)>)>
            makeGenerateScreen;
        /// The start screen of a stored quiz; it reports the quiz when the user starts.
        std::function<std::shared_ptr<sys::ui::ViewController>(const Quiz&,
                                                               std::function<void(Quiz)>)>
            makeStartScreen;
        QuizHelpSteps::Environment help;
        /// Now, for the play time.
        std::function<sys::Date()> now;

        /// The quiz client's database, generation and start screens over that client, `help` and
        /// the system clock.
        static Environment with(QuizManager& manager, QuizHelpSteps::Environment help);
        /// The shared quiz client and the answer service's help.
        static Environment live();
    };

    /// `Generate` for a new quiz of a category, `Play` to resume a stored quiz.
    QuizCoordinatorViewController(State state, Environment environment = Environment::live());
    ~QuizCoordinatorViewController() override;
    void didInit() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    /// Play starts or resumes: the running stretch counts from now (in the quiz state only).
    void startQuiz();
    /// Play stops: the running stretch is added to the quiz's time and the count moves to now;
    /// until play starts again a further stop adds nothing, so that time in the background or
    /// under the quit alert is not counted (in the quiz state only).
    void stopQuiz();
    void applyState();
    void close();
    void share(sys::ui::Rect rect, const std::shared_ptr<sys::ui::View>& senderView);

    const State& state() const { return state_; }

    std::shared_ptr<sys::ui::ImageView> backgroundImageView;
    std::shared_ptr<QuizProgressView> topView;
    std::shared_ptr<sys::ui::View> containerView;
    std::optional<QuizServerCategory> category;
    std::optional<Quiz> quiz;
    std::shared_ptr<sys::ui::ViewController> currentViewController;
    sys::Date startDate;

private:
    void embed(const std::shared_ptr<sys::ui::ViewController>& child);
    void setRootStatusBar(sys::ui::StatusBarStyle style);

    Environment environment_;
    sys::objectdb::Database database_;
    State state_;
    bool playing_ = false;
    std::vector<sys::NotificationToken> observations_;
};

} // namespace velmora
