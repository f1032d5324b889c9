#include "Velmora/Pager/SolutionPagerRelatedContent/Articles/SolutionPagerRelatedContentArticles.hpp"

#include "Velmora/Configuration/MarlowModel.hpp"
#include "Velmora/Pager/PagerTextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Device.hpp"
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
    setBackgroundColor(Color::white());
    titleLabel = make<Label>();
    titleLabel->setNumberOfLines(1);
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    titleLabel->setAttributedText(
        styledText(sys::Bundle::main().localizedString("Articles"),
                   textStyle("SFProDisplay-Bold", 24, Color::black(), 0.29)));
    pageScrollView = make<PagerView>();
    if (Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad) {
        pageScrollView->customWidth = 343;
    }
    pageScrollView->dataSource = weakAs<SolutionPagerRelatedContentArticles>();
    pageScrollView->delegate = weakAs<SolutionPagerRelatedContentArticles>();
    for (const auto& part : std::vector<std::shared_ptr<View>>{titleLabel, pageScrollView}) {
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(part);
    }
    LayoutConstraint::activate({
        titleLabel->topAnchor().constraint(topAnchor(), 32),
        titleLabel->leftAnchor().constraint(leftAnchor(), 16),
        titleLabel->rightAnchor().constraint(rightAnchor(), -16),
        pageScrollView->topAnchor().constraint(titleLabel->bottomAnchor(), 16),
        pageScrollView->leftAnchor().constraint(leftAnchor(), 16),
        pageScrollView->rightAnchor().constraint(rightAnchor(), -8),
        pageScrollView->bottomAnchor().constraint(bottomAnchor(), -32),
        pageScrollView->heightAnchor().constraint(310),
    });
}

void SolutionPagerRelatedContentArticles::startLoading() {
    layoutIfNeeded();
    pageScrollView->reloadData();
    for (const auto& page : pages) {
        showSkeleton(*page->contentView);
    }
    const std::int64_t count = std::max<std::int64_t>(maximumCount_(), 0);
    std::weak_ptr<SolutionPagerRelatedContentArticles> weakSelf =
        weakAs<SolutionPagerRelatedContentArticles>();
    provider_.loadUnreadArticles(count, [weakSelf](std::optional<std::vector<Article>> articles) {
        sys::MainLoop::current().post([weakSelf, articles = std::move(articles)]() mutable {
            if (auto self = weakSelf.lock()) {
                self->show(std::move(articles));
            }
        });
    });
}

void SolutionPagerRelatedContentArticles::show(std::optional<std::vector<Article>> articles) {
    if (!articles) {
        items.clear();
        if (!pages.empty()) {
            pages.front()->errorView()->setHidden(false);
            pages.front()->contentView->bringSubviewToFront(pages.front()->errorView().get());
        }
        return;
    }
    if (articles->empty()) {
        if (eventHandler) {
            eventHandler(Hide{});
        }
        return;
    }
    items = std::move(*articles);
    pages.clear();
    pageScrollView->reloadData();
}

long SolutionPagerRelatedContentArticles::numberOfPages() {
    return std::max<long>(static_cast<long>(items.size()), 1);
}

std::shared_ptr<View> SolutionPagerRelatedContentArticles::pageView(long index) {
    std::shared_ptr<ArticlesSolutionsView> page;
    if (index >= 0 && index < static_cast<long>(pages.size())) {
        page = pages[index];
    } else {
        page = make<ArticlesSolutionsView>(true);
        pages.push_back(page);
    }
    std::weak_ptr<SolutionPagerRelatedContentArticles> weakSelf =
        weakAs<SolutionPagerRelatedContentArticles>();
    if (index >= 0 && index < static_cast<long>(items.size())) {
        const Article article = items[index];
        page->configure(article);
        page->eventHandler = [weakSelf, article](ArticlesSolutionsView::Action action) {
            auto self = weakSelf.lock();
            if (self && action == ArticlesSolutionsView::Action::tapped && self->eventHandler) {
                self->eventHandler(Open{article});
            }
        };
    } else {
        std::weak_ptr<ArticlesSolutionsView> weakPage = page;
        page->eventHandler = [weakSelf, weakPage](ArticlesSolutionsView::Action action) {
            if (action != ArticlesSolutionsView::Action::reload) {
                return;
            }
            if (auto self = weakSelf.lock()) {
                self->startLoading();
            }
            if (auto shown = weakPage.lock()) {
                shown->errorView()->setHidden(true);
            }
        };
    }
    return page;
}

} // namespace velmora
