// The quiz tab's first screen: the quiz hub, or, while the app's database cannot be opened at
// all (a file locked past the lock timeout, no file on a full disk or in a read-only folder), a
// screen that says the quizzes cannot be shown. That screen tries again each time it appears and
// gives its place to the hub once the database opens.
#pragma once

#include "Velmora/Quiz/QuizInfo/QuizInfoViewController.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>

namespace velmora {

class QuizUnavailableViewController : public sys::ui::ViewController {
public:
    using MakeEnvironment = std::function<QuizInfoViewController::Environment()>;

    /// `makeEnvironment` throws the database's `DatabaseError` while it cannot be opened.
    QuizUnavailableViewController(MakeEnvironment makeEnvironment, std::function<void()> openMenu);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    bool perform(std::string_view selector, sys::ui::Object* sender) override;

    std::shared_ptr<sys::ui::Label> messageLabel;

private:
    MakeEnvironment makeEnvironment_;
    std::function<void()> openMenu_;
};

/// The hub over the environment `makeEnvironment` gives, or the unavailable screen when it
/// throws a `DatabaseError`.
std::shared_ptr<sys::ui::ViewController>
makeQuizTabScreen(QuizUnavailableViewController::MakeEnvironment makeEnvironment,
                  std::function<void()> openMenu);

} // namespace velmora
