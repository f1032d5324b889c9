#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/SolutionPagerRelatedContentVideoView.hpp"

#include "Velmora/Configuration/AppConfigManager.hpp"
#include "Velmora/Pager/PagerTextStyle.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/LayoutConstraint.hpp"

#include <algorithm>
#include <cmath>

namespace velmora {

using namespace sys::ui;

SolutionPagerRelatedContentVideoView::Environment
SolutionPagerRelatedContentVideoView::Environment::live() {
    return Environment{
        [](const std::string& query, YouTubeManager::Completion completion) {
            YouTubeManager::shared().search(query, std::move(completion));
        },
        [](EquationParser::EquationType type) {
            return AppConfigManager::youtubeRequest(type).value_or(
                EquationParser::youtubeSearchRequest(type));
        },
        [] { return make<YouTubeVideoView>(); },
    };
}

void SolutionPagerRelatedContentVideoView::didInit() {
    View::didInit();
    const auto& bundle = sys::Bundle::main();
    setBackgroundColor(Color::white());
    titleLabel = make<Label>();
    titleLabel->setNumberOfLines(1);
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    titleLabel->setAttributedText(
        styledText(bundle.localizedString("solutions.detail.related.video.title"),
                   textStyle("SFProDisplay-Bold", 24, Color::black(), 0.29)));
    subtitleLabel = make<Label>();
    subtitleLabel->setNumberOfLines(0);
    subtitleLabel->setAttributedText(styledText(
        bundle.localizedString("solutions.detail.related.video.text"),
        textStyle("SFProText-Medium", 15, Color::black().withAlphaComponent(0.5), -0.47, 20)));
    pageScrollView = make<PagerView>();
    if (Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad) {
        pageScrollView->customWidth = 343;
    }
    pageScrollView->dataSource = weakAs<SolutionPagerRelatedContentVideoView>();
    pageScrollView->delegate = weakAs<SolutionPagerRelatedContentVideoView>();
    for (const auto& part :
         std::vector<std::shared_ptr<View>>{titleLabel, subtitleLabel, pageScrollView}) {
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(part);
    }
    LayoutConstraint::activate({
        titleLabel->topAnchor().constraint(topAnchor(), 32),
        titleLabel->leftAnchor().constraint(leftAnchor(), 16),
        titleLabel->rightAnchor().constraint(rightAnchor(), -16),
        subtitleLabel->topAnchor().constraint(titleLabel->bottomAnchor(), 8),
        subtitleLabel->leftAnchor().constraint(leftAnchor(), 16),
        subtitleLabel->rightAnchor().constraint(rightAnchor(), -16),
        pageScrollView->topAnchor().constraint(subtitleLabel->bottomAnchor(), 16),
        pageScrollView->leftAnchor().constraint(leftAnchor(), 16),
        pageScrollView->rightAnchor().constraint(rightAnchor(), -8),
        pageScrollView->bottomAnchor().constraint(bottomAnchor(), -32),
    });
}

double SolutionPagerRelatedContentVideoView::fittingHeight(double width) const {
    const double cardWidth = pageScrollView->pageWidthAt(width - 24);
    double card = YouTubeVideoView::heightWithTitle(0);
    for (const auto& page : pages) {
        card = std::max(card, page->fittingHeight(cardWidth));
    }
    return 32 + std::ceil(titleLabel->intrinsicContentSize().height) + 8 +
           wrappedHeight(*subtitleLabel, width - 32) + 16 + card + 32;
}

void SolutionPagerRelatedContentVideoView::load(EquationParser::EquationType newType) {
    layoutIfNeeded();
    type = newType;
    const std::string query = environment_.query(newType);
    pageScrollView->reloadData();
    for (const auto& card : pages) {
        showSkeletonOn(*card);
    }
    askAncestorsForLayout(*this);
    std::weak_ptr<SolutionPagerRelatedContentVideoView> weakSelf =
        weakAs<SolutionPagerRelatedContentVideoView>();
    environment_.search(
        query, [weakSelf, newType](std::optional<std::vector<YouTubeVideoItem>> found,
                                   std::optional<sys::net::UrlError>) {
            sys::MainLoop::current().post([weakSelf, newType, found = std::move(found)]() mutable {
                auto self = weakSelf.lock();
                if (!self) {
                    return; // the block went away before the answer
                }
                if (found) {
                    self->showItems(std::move(*found));
                } else {
                    self->showLoadError(newType);
                }
            });
        });
}

void SolutionPagerRelatedContentVideoView::showItems(std::vector<YouTubeVideoItem> found) {
    items = std::move(found);
    pages.clear();
    // A search without videos leaves one unfilled card: the block shows it and stays.
    pageScrollView->reloadData();
    askAncestorsForLayout(*this);
}

void SolutionPagerRelatedContentVideoView::showLoadError(EquationParser::EquationType failedType) {
    items.clear();
    if (pages.empty()) {
        return;
    }
    std::weak_ptr<SolutionPagerRelatedContentVideoView> weakSelf =
        weakAs<SolutionPagerRelatedContentVideoView>();
    auto& first = pages.front();
    first->tryAgainBlock = [weakSelf, failedType](YouTubeVideoView& card) {
        if (auto self = weakSelf.lock()) {
            self->load(failedType);
        }
        card.errorStateView()->setHidden(true);
    };
    first->errorStateView()->setHidden(false);
}

long SolutionPagerRelatedContentVideoView::numberOfPages() {
    return std::max<long>(static_cast<long>(items.size()), 1);
}

std::shared_ptr<View> SolutionPagerRelatedContentVideoView::pageView(long index) {
    std::shared_ptr<YouTubeVideoView> card;
    if (index >= 0 && index < static_cast<long>(pages.size())) {
        card = pages[index];
    } else {
        card = environment_.makeCard();
        card->type = type;
        pages.push_back(card);
    }
    if (index >= 0 && index < static_cast<long>(items.size())) {
        card->configure(items[index]);
    }
    return card;
}

void SolutionPagerRelatedContentVideoView::showSkeletonOn(YouTubeVideoView& card) {
    card.setTitleText("     ");
    card.author->setAttributedTitle(
        styledText(" ", textStyle("SFProText-Semibold", 14, colorWithHex("#0091ff"))), normalState);
    layoutIfNeeded();
    showSkeleton(card);
}

} // namespace velmora
