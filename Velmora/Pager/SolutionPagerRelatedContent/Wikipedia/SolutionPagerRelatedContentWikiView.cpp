#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/SolutionPagerRelatedContentWikiView.hpp"

#include "Velmora/Pager/PagerTextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/LayoutConstraint.hpp"

#include <algorithm>
#include <cmath>

namespace velmora {

using namespace sys::ui;

namespace {

TextAttributesStyle cardTitleStyle() {
    return textStyle("SFProDisplay-Bold", 16, Color::black(), std::nullopt, 22);
}

} // namespace

SolutionPagerRelatedContentWikiView::Search SolutionPagerRelatedContentWikiView::liveSearch() {
    return [](const std::string& text, WikipediaManager::Completion completion) {
        WikipediaManager::shared().search(text, std::move(completion));
    };
}

void SolutionPagerRelatedContentWikiView::didInit() {
    View::didInit();
    setBackgroundColor(Color::white());
    titleLabel = make<Label>();
    titleLabel->setNumberOfLines(1);
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    titleLabel->setAttributedText(
        styledText(sys::Bundle::main().localizedString("solutions.detail.related.wiki.title"),
                   textStyle("SFProDisplay-Bold", 24, Color::black(), 0.29)));
    pageScrollView = make<PagerView>();
    if (Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad) {
        pageScrollView->customWidth = 343;
    }
    pageScrollView->dataSource = weakAs<SolutionPagerRelatedContentWikiView>();
    pageScrollView->delegate = weakAs<SolutionPagerRelatedContentWikiView>();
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
    });
}

double SolutionPagerRelatedContentWikiView::fittingHeight(double width) const {
    const double cardWidth = pageScrollView->pageWidthAt(width - 24);
    double card = 0;
    for (const auto& page : pages) {
        card = std::max(card, page->fittingHeight(cardWidth));
    }
    return 32 + std::ceil(titleLabel->intrinsicContentSize().height) + 16 + card + 32;
}

void SolutionPagerRelatedContentWikiView::load(EquationParser::EquationType newType) {
    layoutIfNeeded();
    type = newType;
    const std::string text = EquationParser::wikiSearchRequest(newType);
    pageScrollView->reloadData();
    for (const auto& card : pages) {
        showSkeletonOn(*card);
    }
    askAncestorsForLayout(*this);
    std::weak_ptr<SolutionPagerRelatedContentWikiView> weakSelf =
        weakAs<SolutionPagerRelatedContentWikiView>();
    search_(text, [weakSelf, newType](std::optional<std::vector<WikipediaItem>> found,
                                      std::optional<sys::net::UrlError>) {
        sys::MainLoop::current().post([weakSelf, newType, found = std::move(found)]() mutable {
            auto self = weakSelf.lock();
            if (!self) {
                return; // the block went away before the answer
            }
            if (found && !found->empty()) {
                self->showItems(std::move(*found));
            } else {
                self->showLoadError(newType);
            }
        });
    });
}

void SolutionPagerRelatedContentWikiView::showItems(std::vector<WikipediaItem> found) {
    items = std::move(found);
    pages.clear();
    pageScrollView->reloadData();
    askAncestorsForLayout(*this);
}

void SolutionPagerRelatedContentWikiView::showLoadError(EquationParser::EquationType failedType) {
    items.clear();
    if (pages.empty()) {
        return;
    }
    std::weak_ptr<SolutionPagerRelatedContentWikiView> weakSelf =
        weakAs<SolutionPagerRelatedContentWikiView>();
    auto& first = pages.front();
    first->tryAgainBlock = [weakSelf, failedType](WikipediaView& card) {
        if (auto self = weakSelf.lock()) {
            self->load(failedType);
        }
        card.errorStateView()->setHidden(true);
    };
    first->errorStateView()->setHidden(false);
}

long SolutionPagerRelatedContentWikiView::numberOfPages() {
    return std::max<long>(static_cast<long>(items.size()), 1);
}

std::shared_ptr<View> SolutionPagerRelatedContentWikiView::pageView(long index) {
    std::shared_ptr<WikipediaView> card;
    if (index >= 0 && index < static_cast<long>(pages.size())) {
        card = pages[index];
    } else {
        card = make<WikipediaView>();
        pages.push_back(card);
        if (index < 0) {
            return card;
        }
    }
    if (index < static_cast<long>(items.size())) {
        const auto& hit = items[index];
        card->item = hit;
        card->titleLabel->setAttributedText(styledText(hit.title, cardTitleStyle()));
        card->setDescription(hit.description);
    }
    return card;
}

void SolutionPagerRelatedContentWikiView::showSkeletonOn(WikipediaView& card) {
    card.titleLabel->setAttributedText(styledText(" ", cardTitleStyle()));
    card.setDescription(std::string("\n\n"));
    layoutIfNeeded();
    showSkeleton(card);
}

} // namespace velmora
