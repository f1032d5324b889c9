/*
 * Loads unread articles into a pager of cards and reports to the host through eventHandler.
 * startLoading puts up placeholders and asks the provider; the reply comes back on the main loop
 * and goes to show, which picks between the failure panel, a Hide request and fresh cards. The
 * pager then calls back through the base class into fill or leaveUnfilled, which decide whether a
 * card's handler opens an article or loads again.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/Articles/SolutionPagerRelatedContentArticles.hpp"

#include "Velmora/Configuration/MarlowModel.hpp"
#include "system/ui/LayoutConstraint.hpp"

namespace velmora {

using namespace sys::ui;

SolutionPagerRelatedContentArticles::SolutionPagerRelatedContentArticles(
    ArticlesDataProvider provider, std::function<std::int64_t()> maximumCount)
    : provider_(std::move(provider))
    , maximumCount_(maximumCount ? std::move(maximumCount)
                                 : [] { return MarlowModel::articlesSolutionsMaxCount(); }) {}

void SolutionPagerRelatedContentArticles::didInit() {
    View::didInit();
    // Creates the pager, which the height constraint below and startLoading both use.
    buildViews("Articles");
    LayoutConstraint::activate({pageScrollView->heightAnchor().constraint(310)});
}

void SolutionPagerRelatedContentArticles::startLoading() {
    showPlaceholders();
    // A negative limit is raised to 0, so -1 asks for 0 articles.
    provider_.loadUnreadArticles(std::max<std::int64_t>(maximumCount_(), 0),
                                 replyOnMainLoop<SolutionPagerRelatedContentArticles>(
                                     [](SolutionPagerRelatedContentArticles& self, Reply articles) {
                                         self.show(std::move(articles));
                                     }));
}

// An absent list means the request failed, while an empty one means it succeeded with nothing
// unread. In the empty case the cards are left as they are and only the host is told.
void SolutionPagerRelatedContentArticles::show(std::optional<std::vector<Article>> articles) {
    if (!articles) {
        showFailure(loadAgain());
        return;
    }
    if (articles->empty()) {
        if (eventHandler) {
            eventHandler(Hide{});
        }
        return;
    }
    showItems(std::move(*articles));
}

void SolutionPagerRelatedContentArticles::fill(ArticlesSolutionsView& page,
                                               const Article& article) {
    page.configure(article);
    std::weak_ptr<SolutionPagerRelatedContentArticles> weakSelf =
        weakAs<SolutionPagerRelatedContentArticles>();
    // The article is copied into the closure, so a tap still opens the right one after items has
    // been replaced.
    page.eventHandler = [weakSelf, article](ArticlesSolutionsView::Action action) {
        auto self = weakSelf.lock();
        if (self && action == ArticlesSolutionsView::Action::tapped && self->eventHandler) {
            self->eventHandler(Open{article});
        }
    };
}

void SolutionPagerRelatedContentArticles::leaveUnfilled(ArticlesSolutionsView& page) {
    // Only prepares the retry; the panel itself is shown by showFailure.
    page.retryWith(loadAgain());
}

std::function<void()> SolutionPagerRelatedContentArticles::loadAgain() {
    return whileAlive<SolutionPagerRelatedContentArticles>(
        [](SolutionPagerRelatedContentArticles& self) { self.startLoading(); });
}

} // namespace velmora
