// The help of a quiz question, as both quiz screens show it: a "wolfram" help asks the answer
// service for the steps behind the screen's loading overlay and opens them in a steps sheet; any
// other help opens its HTML in the local steps sheet. Failures show a message above the screen's
// banner space.
#pragma once

#include "Velmora/Quiz/Quiz/QuizSolutionWithStepsSectionPresenter.hpp"
#include "Velmora/Quiz/QuizQuestion.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <string>

namespace velmora {

class QuizHelpSteps : public QuizSolutionWithStepsSectionDelegate,
                      public QuizSolutionWithStepsSectionPresentationDelegate,
                      public std::enable_shared_from_this<QuizHelpSteps> {
public:
    using Steps = std::vector<SolutionStep>;

    struct Environment {
        /// The deferred steps request: query, pod title, pod state.
        std::function<sys::rx::Single<Steps>(std::string, std::string, std::string)> steps;
        QuizSolutionWithStepsSectionPresenter::Environment presenter;

        /// A solutions repository per request, the reachability watcher and the translations.
        static Environment live();
    };

    /// The query sent for a help message: every "×" written "*".
    static std::string stepsQuery(const std::string& message);

    /// The screen shows the sheets; the overlay is shown while steps load; messages go above the
    /// banner space when the screen has one.
    QuizHelpSteps(std::weak_ptr<sys::ui::ViewController> screen,
                  std::weak_ptr<sys::ui::View> loadingView, std::weak_ptr<sys::ui::View> bannerView,
                  Environment environment = Environment::live());

    /// Shows the question's help; false (and nothing shown) when it has none.
    bool show(const QuizQuestion& question);

    /// The presenter of the last "wolfram" request.
    std::shared_ptr<QuizSolutionWithStepsSectionPresenter> presenter;

    void sectionDidChange(SectionPresenter& presenter, SectionChange change) override;
    void stepsFailed(std::exception_ptr error) override;
    void noConnection() override;
    void present(const std::shared_ptr<SolutionWithStepsSectionPresenter>& steps) override;

private:
    void showMessage(const char* key);
    void setLoading(bool loading);

    std::weak_ptr<sys::ui::ViewController> screen_;
    std::weak_ptr<sys::ui::View> loadingView_;
    std::weak_ptr<sys::ui::View> bannerView_;
    Environment environment_;
};

} // namespace velmora
