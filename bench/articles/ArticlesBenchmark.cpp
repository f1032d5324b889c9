// The education tab's two costs that grow with what the user has done:
//   BM_UnreadRequestBody/n: the body of the unread-articles request with n viewed records in the
//                           app's database (n = 1,000 and 10,000): the record ids read back in
//                           storage order and written as {"ids":[...]}.
//   BM_ViewedIds/n and BM_BodyFromIds/n: its two halves apart.
//   BM_ListRedrawAfterPage/n: what the list does when a page of 10 arrives on a list of n
//                           articles (n = 100 and 1,000), scrolled to its end: the grid reloads
//                           and lays out, configuring only the cards on screen.
#include "Velmora/Articles/ArticlesViewed.hpp"
#include "Velmora/Articles/Controllers/ArticlesListViewController.hpp"
#include "Velmora/Database/RealmProvider.hpp"
#include "bench/support/ScratchFiles.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using namespace velmora;
using namespace velmora::articles;

// A database file of its own for the run, removed at the end.
struct ScratchDatabase {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("articles-bench-" + std::to_string(::getpid()) + ".realm");
    ~ScratchDatabase() { bench::removeDatabaseFiles(file); }
    sys::objectdb::Database open() const {
        return RealmProvider::open(
            RealmProvider::configuration(file),
            [](const std::string& message) { throw std::runtime_error(message); });
    }
};

// n viewed records in a fresh database file.
sys::objectdb::Database viewedRecords(const ScratchDatabase& scratch, std::int64_t count) {
    auto database = scratch.open();
    database.write([&] {
        for (std::int64_t id = 0; id < count; ++id) {
            ArticlesViewed::markViewed(id, database);
        }
    });
    return database;
}

void BM_UnreadRequestBody(benchmark::State& state) {
    ScratchDatabase scratch;
    auto database = viewedRecords(scratch, state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ArticlesDataProvider::unreadRequestBody(ArticlesViewed::viewedIds(database)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnreadRequestBody)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The two halves of the body apart: reading the ids, and writing them as JSON.
void BM_ViewedIds(benchmark::State& state) {
    ScratchDatabase scratch;
    auto database = viewedRecords(scratch, state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ArticlesViewed::viewedIds(database));
    }
}
BENCHMARK(BM_ViewedIds)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BodyFromIds(benchmark::State& state) {
    ScratchDatabase scratch;
    const auto ids = ArticlesViewed::viewedIds(viewedRecords(scratch, state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ArticlesDataProvider::unreadRequestBody(ids));
    }
}
BENCHMARK(BM_BodyFromIds)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ListRedrawAfterPage(benchmark::State& state) {
    sys::ui::PangoTextEngine::install();
    sys::TestMainLoop loop;
    std::vector<Article> articles;
    for (std::int64_t id = 1; id <= state.range(0); ++id) {
        articles.emplace_back(id, "Article " + std::to_string(id), "A teaser of the article",
                              *sys::URL::fromString("about:blank"), "<p></p>", true);
    }
    int configured = 0;
    auto presenter = std::make_shared<ArticlesListPresenter>(
        [&](std::int64_t, ArticlesDataProvider::PageCompletion completion) {
            completion(articles, state.range(0) + 10, std::nullopt);
        },
        loop);
    auto screen = sys::ui::make<ArticlesListViewController>(
        presenter,
        ArticlesListViewController::Environment{[] { return false; }, [] { return false; },
                                                [&](std::int64_t) {
                                                    ++configured;
                                                    return false;
                                                },
                                                [] {}, sys::UserDefaults::inMemory()});
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    window->setRootViewController(sys::ui::make<sys::ui::NavigationController>(screen));
    window->makeKeyAndVisible();
    loop.runUntilIdle();
    window->layoutIfNeeded();
    auto grid = screen->collectionView();
    grid->setContentOffset(grid->maximumContentOffset());
    window->layoutIfNeeded();
    configured = 0;
    for (auto _ : state) {
        screen->reloadArticles();
        window->layoutIfNeeded();
    }
    state.counters["cards configured per redraw"] =
        static_cast<double>(configured) / static_cast<double>(state.iterations());
    window->setHidden(true);
}
BENCHMARK(BM_ListRedrawAfterPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
