/*
 * Connects the articles list, its presenter and the data provider, and turns the opening of an
 * article into a pushed page plus a viewed record. The instance must already be owned by a
 * shared_ptr when start() runs, since it hands itself to the list as delegate through
 * shared_from_this().
 */
#include "Velmora/Articles/ArticlesCordinator.hpp"

#include "Velmora/Articles/ArticlesViewed.hpp"
#include "Velmora/Articles/Controllers/ArticleDetailsViewController.hpp"
#include "Velmora/Database/RealmProvider.hpp"

namespace velmora::articles {

ArticlesCordinator::ArticlesCordinator(
    std::shared_ptr<sys::ui::NavigationController> navigationController,
    std::shared_ptr<ArticlesDataProvider> dataProvider,
    std::function<sys::objectdb::Database()> openDatabase, PageFactory makePage)
    : navigationController(std::move(navigationController))
    , dataProvider(std::move(dataProvider))
    , openDatabase_(std::move(openDatabase))
    , makePage_(std::move(makePage)) {}

sys::objectdb::Database ArticlesCordinator::defaultDatabase() {
    return RealmProvider::realmOrError();
}

std::shared_ptr<sys::ui::ViewController> ArticlesCordinator::articlePage(const Article& article) {
    return sys::ui::make<ArticleDetailsViewController>(article);
}

void ArticlesCordinator::start(ArticlesListViewController::Environment environment) {
    auto presenter = std::make_shared<ArticlesListPresenter>(dataProvider);
    auto list = sys::ui::make<ArticlesListViewController>(presenter, std::move(environment));
    list->delegate = shared_from_this();
    navigationController->pushViewController(list, true);
    // The stored last article id is read during this call, so a first page arriving later does not
    // change what this request counts from.
    dataProvider->loadNewArticlesCount();
}

void ArticlesCordinator::openArticle(const Article& article) {
    navigationController->pushViewController(makePage_(article), true);
    try {
        // Opening the database is inside the try as well, so a failure there is handled like a
        // failed write.
        auto database = openDatabase_();
        database.write([&] { ArticlesViewed::markViewed(article.id, database); });
    } catch (const std::exception&) {
        // The page shows all the same; the article only stays "new".
    }
}

} // namespace velmora::articles
