/*
 * Runs the articles coordinator with a navigation controller and a database file in a temporary
 * folder, plain titled controllers taking the place of article pages. The fixture supplies
 * database and page through callbacks; the test opens articles, lets the loop run idle, then reads
 * the controller stack and the stored ids.
 */
#include "Velmora/Articles/ArticlesCordinator.hpp"
#include "Velmora/Database/RealmProvider.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/NavigationController.hpp"

#include <gtest/gtest.h>

namespace velmora::articles {
namespace {

using namespace sys::ui;

struct Tab {
    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder folder{"velmora-articles-tab"};
    std::shared_ptr<NavigationController> navigation = make<NavigationController>();
    bool databaseFails = false;
    // Declared last because its callbacks read the folder and the flag, which therefore outlive
    // this reference to it.
    std::shared_ptr<ArticlesCordinator> coordinator = std::make_shared<ArticlesCordinator>(
        navigation,
        std::make_shared<ArticlesDataProvider>(
            ArticlesDataProvider::Environment{*sys::URL::fromString("http://127.0.0.1:9/"),
                                              sys::UserDefaults::inMemory()},
            "1"),
        [this] {
            if (databaseFails) {
                throw std::runtime_error("the database cannot be opened");
            }
            return database();
        },
        [](const Article& article) {
            auto page = make<ViewController>();
            page->setTitle(article.title);
            return page;
        });

    // Opens the same file on each call, so the test reads back what the coordinator has stored.
    sys::objectdb::Database database() {
        return RealmProvider::open(RealmProvider::configuration(folder.path() / "default.realm"),
                                   [](const std::string&) {});
    }
};

Article article(std::int64_t id) {
    return Article(id, "Article " + std::to_string(id), "", *sys::URL::fromString("about:blank"),
                   "<p></p>", true);
}

TEST(ArticlesCordinator, OpeningAnArticlePushesItsPageAndRecordsItOnce) {
    Tab tab;
    tab.coordinator->openArticle(article(42));
    tab.coordinator->openArticle(article(42));
    tab.loop.runUntilIdle();
    // The navigation controller starts without a root, so both entries are article pages: opening
    // again pushes again, while the id is stored once.
    ASSERT_EQ(tab.navigation->viewControllers().size(), 2u) << "two pages";
    EXPECT_EQ(tab.navigation->topViewController()->title(), "Article 42");
    EXPECT_EQ(ArticlesViewed::viewedIds(tab.database()), std::vector<std::string>{"42"});

    // Only the coordinator's callback throws from here on; the test's own `database()` calls still
    // work and show that 7 was not recorded.
    tab.databaseFails = true;
    tab.coordinator->openArticle(article(7));
    tab.loop.runUntilIdle();
    EXPECT_EQ(tab.navigation->viewControllers().size(), 3u) << "the page shows all the same";
    EXPECT_EQ(ArticlesViewed::viewedIds(tab.database()), std::vector<std::string>{"42"});
}

} // namespace
} // namespace velmora::articles
