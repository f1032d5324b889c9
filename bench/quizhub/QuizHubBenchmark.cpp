// The quiz tab's hub appearing over 10 and over 1,000 stored quizzes: the reload of its table
// and the layout of the rows on screen. Beside it, what a fresh sorted query of every stored
// quiz costs, which the hub's kept live query saves on an appearance with nothing changed.

#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Quiz/QuizInfo/QuizInfoViewController.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"

#include <benchmark/benchmark.h>

namespace {

using velmora::Quiz;
using velmora::QuizQuestion;

// Sets up a hub over a database with a given number of quizzes and lets it appear again and again.
// The constructor stores the quizzes, builds the manager, the controller and the window, then runs
// the loop and lays out once, so this first showing stays outside the timed loops. HubAppearance
// times appear() on that hub, while FreshSortedQuery builds the same fixture and queries its
// database directly.
struct Hub {
    explicit Hub(int quizzes) {
        realm.write([&] {
            for (int index = 0; index < quizzes; ++index) {
                Quiz quiz;
                quiz.set(Quiz::questions, std::vector<QuizQuestion>(10));
                // Every second quiz is finished, starting with the first: of 10, those with index
                // 0, 2, 4, 6 and 8.
                quiz.set(Quiz::finished, index % 2 == 0);
                quiz.set(Quiz::date, sys::Date{static_cast<double>(index)});
                realm.add(quiz);
            }
        });
        // the categories load fails at once: the bench measures the stored quizzes only
        velmora::QuizManager::Transport offline =
            [this](sys::net::UrlRequest request,
                   std::function<void(sys::net::DataTaskResult)> done) {
                // Posted instead of called directly, so the failure arrives from the loop after
                // the request has returned.
                loop.post([request, done] {
                    done(sys::net::UrlError(sys::net::UrlError::Code::timedOut,
                                            request.url.absoluteString()));
                });
            };
        manager = std::make_unique<velmora::QuizManager>(
            velmora::QuizManager::Environment{*sys::URL::fromString("https://quiz.test"), "1",
                                              [] { return std::string("en"); }, offline, &loop},
            realm);
        hub = sys::ui::make<velmora::QuizInfoViewController>(
            velmora::QuizInfoViewController::Environment{
                manager.get(),
                sys::UserDefaults::inMemory(),
                {},
                [](const sys::objectdb::Database&) { return false; },
                [] {},
                [] { return 0.0; },
                [] {}});
        window->setRootViewController(sys::ui::make<sys::ui::NavigationController>(hub));
        window->makeKeyAndVisible();
        loop.runUntilIdle();
        window->layoutIfNeeded();
    }

    void appear() {
        // The shown hub has to disappear first, so that the calls after it make a full new
        // appearance.
        hub->beginAppearanceTransition(false, false);
        hub->endAppearanceTransition();
        hub->beginAppearanceTransition(true, false);
        window->layoutIfNeeded();
        hub->endAppearanceTransition();
    }

    // Members are built in this order and destroyed in reverse: the database opens in the existing
    // folder, and the window and hub are released before the manager, database, folder and loop.
    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder folder{"quizhub-bench"};
    sys::objectdb::Database realm = velmora::RealmProvider::open(
        velmora::RealmProvider::configuration(folder.path() / "quiz.realm"), nullptr);
    std::unique_ptr<velmora::QuizManager> manager;
    std::shared_ptr<velmora::QuizInfoViewController> hub;
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
};

void HubAppearance(benchmark::State& state) {
    Hub hub(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        hub.appear();
    }
    state.counters["visible rows"] = static_cast<double>(hub.hub->tableView->visibleCells().size());
}
BENCHMARK(HubAppearance)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void FreshSortedQuery(benchmark::State& state) {
    Hub hub(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Made anew in each iteration, so the query object is not carried over from the one
        // before.
        auto items = hub.realm.objects<Quiz>().sorted(Quiz::date, false);
        benchmark::DoNotOptimize(items.size());
    }
}
BENCHMARK(FreshSortedQuery)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
