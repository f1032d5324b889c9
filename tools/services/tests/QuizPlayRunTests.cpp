// One quiz played through the app's screens against the local services, as a person would: the
// quiz tab's hub loads the categories, a category opens the flow, the quiz is generated and
// started, every question is answered after looking at its hint (local pages, and steps from the
// answer service), the result is left, and the hub shows the statistics and the quiz in its
// history.
#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Main/VLNavigationController.hpp"
#include "Velmora/Quiz/FinishQuiz/QuizFinishViewController.hpp"
#include "Velmora/Quiz/GeneratQuiz/QuizGenerateViewController.hpp"
#include "Velmora/Quiz/Quiz/QuizViewController.hpp"
#include "Velmora/Quiz/QuizContainer/QuizCoordinatorViewController.hpp"
#include "Velmora/Quiz/QuizContainer/QuizPlayScreens.hpp"
#include "Velmora/Quiz/QuizInfo/QuizCategoriesTableViewCell.hpp"
#include "Velmora/Quiz/QuizInfo/QuizHubCells.hpp"
#include "Velmora/Quiz/QuizInfo/QuizInfoViewController.hpp"
#include "Velmora/Quiz/StartQuiz/QuizStartViewController.hpp"
#include "Velmora/Shared/Snackbar.hpp"
#include "Velmora/Solving/SolutionsRepository.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <gtest/gtest.h>

namespace tools {
namespace {

using namespace sys::ui;
using namespace velmora;
using namespace std::chrono_literals;

// The limit for each single waitFor() call, not for the whole run.
constexpr std::chrono::seconds networkTimeout{60};

// Holds what the played quiz needs around it: a main loop that moves only when the test advances
// it, a database in a temporary folder, and the window. Members are destroyed in reverse order, so
// the database goes before its folder and the loop goes last.
class QuizPlayRunTest : public testing::ServicesTrustedProcessWideFixture {
protected:
    // Builds the source of hints on the real answer service. Statistics are dropped and
    // translation hands its input straight back, so the answer service is the only one that a
    // hint's steps depend on here.
    QuizHelpSteps::Environment help() {
        SolutionsRepository::Environment answers;
        answers.appId = configuration().key("answerAppId");
        answers.endpoint = *sys::URL::fromString(configuration().baseURL("answers"));
        answers.sendStatistics = [](const std::string&) {};
        answers.translateSolutions = [](std::vector<Solution> solutions) {
            return sys::rx::Single<std::vector<Solution>>::just(std::move(solutions));
        };
        answers.caches = std::make_shared<SolutionsCache>();
        // Work that the repository queues here runs when settle() or waitFor() advances the loop.
        answers.mainQueue = &loop;
        auto repository = std::make_shared<SolutionsRepository>(answers);
        // The lambda holds the shared pointer, which keeps the repository alive after help() has
        // returned.
        return {[repository](std::string query, std::string podTitle, std::string podState) {
                    return repository->steps(query, podTitle, podState);
                },
                {[] { return true; },
                 [](std::vector<SolutionStep> steps) {
                     return sys::rx::Single<std::vector<SolutionStep>>::just(std::move(steps));
                 }}};
    }

    // The flow's current screen if it is a `Screen`. Null means that the flow is not on top or
    // that it shows another kind of screen, so the test also uses this to ask where it is.
    // `navigation` must be set before.
    template <class Screen>
    std::shared_ptr<Screen> flowChild() {
        auto flow = std::dynamic_pointer_cast<QuizCoordinatorViewController>(
            navigation->topViewController());
        return flow ? std::dynamic_pointer_cast<Screen>(flow->currentViewController) : nullptr;
    }
    // Moves the loop on by one second and then lays out, in that order, so that the cells reflect
    // what the loop's work changed. It suits local steps; whatever waits for a server goes through
    // waitFor().
    void settle() {
        loop.advance(1s);
        window->layoutIfNeeded();
    }
    // Each poll advances the loop by 100 ms and lays out before it asks, so three seconds of loop
    // time take 30 polls. The condition runs many times and may store what it finds in captured
    // variables.
    bool waitFor(const std::function<bool()>& condition) {
        return sys::ui::testing::pumpUntil(
            [&] {
                loop.advance(100ms);
                window->layoutIfNeeded();
                return condition();
            },
            networkTimeout);
    }

    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder folder{"velmora-quiz-run"};
    // A new file for each test, which is why the counts checked at the end can be exact.
    sys::objectdb::Database realm = RealmProvider::open(
        RealmProvider::configuration(folder.path() / RealmProvider::fileName), nullptr);
    std::shared_ptr<Window> window = make<Window>(Rect{{0, 0}, {390, 844}});
    // Null until the test body sets it; flowChild() reads it.
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(QuizPlayRunTest, AQuizFromTheHubToItsResultAndBack) {
    Snackbar::registerNib();
    // Replies are handled on the global queue while the manager works with the test's loop, so
    // they need real time as well as loop steps.
    auto session = std::make_shared<sys::net::UrlSession>(trustingServices(), sys::globalQueue());
    QuizManager manager(
        QuizManager::Environment{*sys::URL::fromString(configuration().baseURL("appServer")), "1",
                                 [] { return std::string("en"); },
                                 QuizManager::sessionTransport(session, sys::globalQueue()), &loop},
        realm);
    // The defaults live in memory, so settings from another run can't change what the hub shows.
    auto hub = make<QuizInfoViewController>(QuizInfoViewController::Environment{
        &manager, sys::UserDefaults::inMemory(), quizPlayScreens(manager, help()),
        [](const sys::objectdb::Database&) { return false; }, [] {}, [] { return 0.0; }, [] {}});
    navigation = make<VLNavigationController>(hub);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();

    // The hub: categories from the app server, then a tap on the first.
    std::shared_ptr<QuizCategoriesTableViewCell> categories;
    ASSERT_TRUE(waitFor([&] {
        // Looked up anew on each poll; the outer variable keeps the cell of the poll that
        // succeeded, for the tap below.
        categories = std::dynamic_pointer_cast<QuizCategoriesTableViewCell>(
            hub->tableView->cellForRow({0, 0}));
        // Placeholders show until the categories are stored.
        return categories && categories->categories && !categories->categories->empty() &&
               categories->collectionView->cellForItem({0, 0});
    })) << "the categories";
    ASSERT_TRUE(sys::ui::testing::tap(*categories->collectionView->cellForItem({0, 0})));
    settle();
    ASSERT_TRUE(flowChild<QuizGenerateViewController>()) << "the flow generates a quiz";

    // Generation (at least three seconds), then the start screen.
    ASSERT_TRUE(waitFor([&] { return flowChild<QuizStartViewController>() != nullptr; }))
        << "the start screen";
    // The wait above has just seen this screen, so the pointer is not null.
    ASSERT_TRUE(sys::ui::testing::tap(*flowChild<QuizStartViewController>()->startButton));
    settle();

    int questions = 0;
    int hints = 0;
    // One pass for each question, for as long as the flow shows a quiz screen. `screen` keeps the
    // object alive for the comparison at the end of the pass, even if the flow has moved on.
    while (auto screen = flowChild<QuizViewController>()) {
        ++questions;
        // Stops a quiz that doesn't end: an eleventh pass fails here instead of looping on.
        ASSERT_LE(questions, 10);
        auto actions = std::dynamic_pointer_cast<QuizActionsTableViewCell>(
            screen->tableView->cellForRow({2, 0}));
        ASSERT_TRUE(actions);
        // A question may come without a hint, so a disabled button is passed over; the check after
        // the loop asks for at least one hint in the whole quiz.
        if (actions->helpButton->isEnabled()) {
            ASSERT_TRUE(sys::ui::testing::tap(*actions->helpButton));
            // A page of its own or steps from the answer service: either opens a sheet.
            ASSERT_TRUE(waitFor([&] { return navigation->presentedViewController() != nullptr; }))
                << "the hint of question " << questions;
            ++hints;
            // The sheet has to go before the test taps the question beneath it.
            navigation->dismiss(false);
            settle();
        }
        auto answers = std::dynamic_pointer_cast<QuizAnswersTableViewCell>(
            screen->tableView->cellForRow({1, 0}));
        ASSERT_TRUE(answers);
        // Always the first answer, right or wrong: the run checks that the quiz can be completed,
        // not its score.
        auto tile = answers->collectionView->cellForItem({0, 0});
        ASSERT_TRUE(tile);
        ASSERT_TRUE(sys::ui::testing::tap(*tile));
        settle();
        // Two presses take an answered question to the next one or, after the last, out of the
        // quiz. The cell is fetched again for each press because the table may have replaced it
        // after the one before.
        for (int press = 0; press < 2; ++press) {
            actions = std::dynamic_pointer_cast<QuizActionsTableViewCell>(
                screen->tableView->cellForRow({2, 0}));
            ASSERT_TRUE(actions && sys::ui::testing::tap(*actions->actionButton));
            settle();
        }
        // The same screen object serves one question after another, so passes 1 to 9 continue
        // here. After the tenth the quiz is finished; without that test, a screen still showing
        // would be counted as an eleventh question.
        if (flowChild<QuizViewController>() == screen && !screen->quiz.get(Quiz::finished)) {
            continue;
        }
        break;
    }
    // Together with the limit inside the loop this makes the count exact, as a quiz that ends
    // early fails here.
    EXPECT_EQ(questions, 10);
    EXPECT_GT(hints, 0);

    auto result = flowChild<QuizFinishViewController>();
    ASSERT_TRUE(result) << "the result";
    EXPECT_TRUE(result->quiz.get(Quiz::finished));
    ASSERT_TRUE(sys::ui::testing::tap(*result->finishButton));
    settle();
    // Compares pointers, so it has to be the very hub the run began with, not a new one.
    EXPECT_EQ(navigation->topViewController(), hub) << "back on the hub";

    // Read from the database first, so that a wrong count can be told apart from a hub that shows
    // it wrongly.
    auto statistic = realm.objects<QuizStatistic>().first();
    ASSERT_TRUE(statistic);
    EXPECT_EQ(statistic->get(QuizStatistic::finishedQuizsCount), 1);
    EXPECT_EQ(statistic->get(QuizStatistic::questions), 10);
    // The cast gives null while the row is absent or holds another kind of cell, so this waits for
    // the hub to refresh.
    ASSERT_TRUE(waitFor([&] {
        return std::dynamic_pointer_cast<QuizStatisticTableViewCell>(
                   hub->tableView->cellForRow({1, 0})) != nullptr;
    })) << "the statistics on the hub";
    auto statistics =
        std::dynamic_pointer_cast<QuizStatisticTableViewCell>(hub->tableView->cellForRow({1, 0}));
    EXPECT_EQ(statistics->finishedCountLabel->text(), "1");
    // Section 2 holds the history: one quiz played in a new database makes one row.
    EXPECT_EQ(hub->tableView->numberOfRows(2), 1) << "the quiz in the history";
}

} // namespace
} // namespace tools
