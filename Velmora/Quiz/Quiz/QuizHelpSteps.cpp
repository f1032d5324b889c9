/*
 * Opens the help of a question, either at once from its own text or after a steps request. For the
 * request, `show` makes a presenter, names itself as its delegate and turns the loading overlay
 * on; the presenter's callbacks turn it off again and open the sheet or show a message. The screen
 * and its views are held weakly, so a callback that arrives after they are gone shows nothing.
 */
#include "Velmora/Quiz/Quiz/QuizHelpSteps.hpp"

#include "Velmora/Pager/SolutionStepsIpadContainerViewController.hpp"
#include "Velmora/Shared/Snackbar.hpp"
#include "Velmora/Solutions/LocalStepsContentView.hpp"
#include "Velmora/Solutions/WolframStepsContentView.hpp"
#include "Velmora/Solving/SolutionsRepository.hpp"
#include "system/bundle/Bundle.hpp"

namespace velmora {

using namespace sys::ui;

QuizHelpSteps::Environment QuizHelpSteps::Environment::live() {
    return Environment{
        [](std::string query, std::string podTitle, std::string podState) {
            // Deferred: the repository is made and asked only when the load subscribes.
            return sys::rx::Single<int>::just(0).flatMap([query = std::move(query),
                                                          podTitle = std::move(podTitle),
                                                          podState = std::move(podState)](int) {
                auto repository = std::make_shared<SolutionsRepository>();
                // The mapping changes nothing in the steps; its capture keeps the repository alive
                // until they arrive.
                return repository->steps(query, podTitle, podState).map([repository](Steps steps) {
                    return steps;
                });
            });
        },
        QuizSolutionWithStepsSectionPresenter::Environment::live(),
    };
}

// The sign takes two bytes in UTF-8 and its replacement one, so the search resumes at `at + 1`,
// just past the new "*". "2×3×x" becomes "2*3*x".
std::string QuizHelpSteps::stepsQuery(const std::string& message) {
    static const std::string times = "×";
    std::string query = message;
    for (auto at = query.find(times); at != std::string::npos; at = query.find(times, at + 1)) {
        query.replace(at, times.size(), "*");
    }
    return query;
}

QuizHelpSteps::QuizHelpSteps(std::weak_ptr<ViewController> screen, std::weak_ptr<View> loadingView,
                             std::weak_ptr<View> bannerView, Environment environment)
    : screen_(std::move(screen))
    , loadingView_(std::move(loadingView))
    , bannerView_(std::move(bannerView))
    , environment_(std::move(environment)) {}

// True means that the question has help, not that a sheet is open: the request may still fail, or
// the screen may be gone.
bool QuizHelpSteps::show(const QuizQuestion& question) {
    const auto help = question.get(QuizQuestion::help);
    if (!help) {
        return false;
    }
    const std::string message = help->get(QuizHelp::message);
    if (help->get(QuizHelp::type) != "wolfram") {
        if (auto screen = screen_.lock()) {
            presentStepsCard(*screen, make<LocalStepsContentView>(message));
        }
        return true;
    }
    // Looks for the Latin letter in the raw message; the "×" sign does not match it. "2x=4" asks
    // for "Solution" and the state "Solution__Step-by-step solution", while "2×3" asks for
    // "Result".
    const bool inX = message.find('x') != std::string::npos;
    const std::string podTitle = inX ? "Solution" : "Result";
    auto steps =
        environment_.steps(stepsQuery(message), podTitle, podTitle + "__Step-by-step solution");
    const std::string text = question.get(QuizQuestion::question);
    auto next = std::make_shared<QuizSolutionWithStepsSectionPresenter>(
        text, text, text, std::move(steps), environment_.presenter);
    // Gives a usable pointer only while a `shared_ptr` owns this object; otherwise the delegates
    // stay empty and the overlay would not be hidden.
    next->delegate = weak_from_this();
    next->presentationDelegate = weak_from_this();
    // Comes before `showSteps`, so that a callback made during that call can still hide the
    // overlay.
    setLoading(true);
    next->showSteps();
    // Replaces the presenter of an earlier request; the member keeps the new one alive after
    // `show` returns.
    presenter = std::move(next);
    return true;
}

void QuizHelpSteps::setLoading(bool loading) {
    if (auto view = loadingView_.lock()) {
        view->setHidden(!loading);
    }
}

// The message needs both the screen and the banner view, but the overlay is hidden in either case,
// so a failed request does not leave the screen covered.
void QuizHelpSteps::showMessage(const char* key) {
    auto screen = screen_.lock();
    auto banner = bannerView_.lock();
    if (screen && banner) {
        Snackbar::attach(*screen->view(), banner, std::nullopt, Snackbar::noticeHeight)
            ->show(sys::Bundle::main().localizedString(key), Snackbar::noticeMilliseconds);
    }
    setLoading(false);
}

void QuizHelpSteps::sectionDidChange(SectionPresenter&, SectionChange) {
    setLoading(false);
}

void QuizHelpSteps::stepsFailed(std::exception_ptr) {
    showMessage("stepsFailedMsg");
}

void QuizHelpSteps::noConnection() {
    showMessage("internetNotConnectedMsg");
}

void QuizHelpSteps::present(const std::shared_ptr<SolutionWithStepsSectionPresenter>& steps) {
    setLoading(false);
    if (auto screen = screen_.lock()) {
        presentStepsCard(*screen, make<WolframStepsContentView>(steps));
    }
}

} // namespace velmora
