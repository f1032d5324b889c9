// The education tab's navigation: opens an article's page on the tab's navigation controller
// and records the article as viewed.
#pragma once

#include "Velmora/Articles/ArticlesDataProvider.hpp"
#include "Velmora/Articles/Controllers/ArticlesListViewController.hpp"
#include "system/objectdb/Database.hpp"
#include "system/ui/NavigationController.hpp"

#include <functional>
#include <memory>

namespace velmora::articles {

class ArticlesCordinator : public ArticlesListViewControllerDelegate,
                           public std::enable_shared_from_this<ArticlesCordinator> {
public:
    /// Makes the page of an article.
    using PageFactory = std::function<std::shared_ptr<sys::ui::ViewController>(const Article&)>;

    ArticlesCordinator(std::shared_ptr<sys::ui::NavigationController> navigationController,
                       std::shared_ptr<ArticlesDataProvider> dataProvider,
                       std::function<sys::objectdb::Database()> openDatabase = defaultDatabase,
                       PageFactory makePage = articlePage);

    /// Builds the tab: the list over a presenter of the data provider, with this coordinator
    /// as its delegate, pushed on the navigation controller; then asks for the count of new
    /// articles once.
    void start(ArticlesListViewController::Environment environment =
                   ArticlesListViewController::Environment::live());

    /// Pushes the article's page, then records the view in a write transaction of the app
    /// database; a failed write leaves the article unviewed.
    void openArticle(const Article& article) override;

    static sys::objectdb::Database defaultDatabase();
    static std::shared_ptr<sys::ui::ViewController> articlePage(const Article& article);

    std::shared_ptr<sys::ui::NavigationController> navigationController;
    std::shared_ptr<ArticlesDataProvider> dataProvider;

private:
    std::function<sys::objectdb::Database()> openDatabase_;
    PageFactory makePage_;
};

} // namespace velmora::articles
