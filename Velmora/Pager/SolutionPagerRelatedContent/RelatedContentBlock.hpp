// What the three related-content blocks share: a title (and a subtitle) over a pager of cards,
// one card per item and always at least one. The cards are kept across reloads until a reply with
// items replaces them with fresh ones. While a request runs every card shows the placeholder; its
// reply is taken on the main loop and dropped when the block has gone; a failed request shows the
// failure panel on the first card, whose retry asks again.
#pragma once

#include "Velmora/Pager/PagerView.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/RelatedContentLooks.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Label.hpp"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

/// The block's title: the text of `key` in "SFProDisplay-Bold" 24, black, kern 0.29, on one line
/// that shrinks to fit.
std::shared_ptr<sys::ui::Label> makeBlockTitle(const std::string& key);
/// A white block: `title` 32 below its top and 16 in from its sides; `subtitle`, when there is
/// one, 8 under the title and 16 in; `pager` 16 under them, 16 from the left, 8 from the right
/// and 32 above the bottom, its pages 343 wide on a tablet.
void layOutBlock(sys::ui::View& block, const std::shared_ptr<sys::ui::Label>& title,
                 const std::shared_ptr<sys::ui::Label>& subtitle,
                 const std::shared_ptr<PagerView>& pager);
/// What a block laid out so takes above its pager at `width`.
double headingHeight(const sys::ui::Label& title, const sys::ui::Label* subtitle, double width);

/// Shows the failure panel of a card that runs its `tryAgainBlock` from the panel's button: the
/// button runs `retry` and then hides the panel.
template <class Card>
    requires requires(Card& card) {
        card.tryAgainBlock;
        card.errorStateView();
    }
void showRetryPanel(Card& card, std::function<void()> retry) {
    card.tryAgainBlock = [retry = std::move(retry)](Card& shown) {
        retry();
        shown.errorStateView()->setHidden(true);
    };
    card.errorStateView()->setHidden(false);
}

/// A block of `Card`s showing `Item`s. A block sets itself up with `buildViews` and tells how its
/// cards are made and filled.
template <class Item, class Card>
class RelatedContentBlock : public sys::ui::View, public PagerDataSource, public PagerDelegate {
public:
    /// A request's reply: absent when the request failed.
    using Reply = std::optional<std::vector<Item>>;

    long numberOfPages() override { return std::max<long>(std::ssize(items), 1); }
    /// The card made for `index` before, else a new one kept at the end of `pages`; filled when
    /// an item has that index.
    std::shared_ptr<sys::ui::View> pageView(long index) override;
    void pageDidChange(long) override {}

    /// Shows `found` on fresh cards, one per item (one unfilled card for none).
    void showItems(std::vector<Item> found);

    std::shared_ptr<sys::ui::Label> titleLabel;
    std::vector<Item> items;
    std::vector<std::shared_ptr<Card>> pages;
    std::shared_ptr<PagerView> pageScrollView;
    bool fromHistory = false;

protected:
    virtual std::shared_ptr<Card> makeCard() = 0;
    virtual void fill(Card& card, const Item& item) = 0;
    /// A card that has no item to show.
    virtual void leaveUnfilled(Card&) {}
    /// The placeholder on one card while a request runs.
    virtual void showPlaceholder(Card& card) { showSkeleton(card); }

    /// Makes the title of `titleKey` and the pager, and lays them out with `subtitle` between.
    void buildViews(const std::string& titleKey, std::shared_ptr<sys::ui::Label> subtitle = {});
    /// The height the block needs at `width`: its heading, its tallest card (at least
    /// `leastCardHeight`) and the margin under it.
    double heightWithCards(double width, double leastCardHeight) const;

    /// Before a request: lays the block out, lets the pager ask again for the items and cards the
    /// block has, puts the placeholder on every card and asks the views above for a layout.
    void showPlaceholders();
    /// A request's completion for `Block`, this block: it moves the reply to the main loop and
    /// there runs `answer(block, reply)` while the block still exists. What follows the reply in
    /// the completion's arguments (a search's error) is not read.
    template <class Block, class Answer>
    auto replyOnMainLoop(Answer answer);
    /// A failed request: no items; the first card, when there is one, shows its failure panel,
    /// whose retry runs `retry`.
    void showFailure(std::function<void()> retry);
    /// An action that runs `action(block)` when `Block`, this block, still exists.
    template <class Block, class Action>
    std::function<void()> whileAlive(Action action);

private:
    std::shared_ptr<sys::ui::Label> subtitle_;
};

template <class Item, class Card>
std::shared_ptr<sys::ui::View> RelatedContentBlock<Item, Card>::pageView(long index) {
    std::shared_ptr<Card> card;
    if (index >= 0 && index < std::ssize(pages)) {
        card = pages[index];
    } else {
        card = makeCard();
        pages.push_back(card);
    }
    if (index >= 0 && index < std::ssize(items)) {
        fill(*card, items[index]);
    } else {
        leaveUnfilled(*card);
    }
    return card;
}

template <class Item, class Card>
void RelatedContentBlock<Item, Card>::showItems(std::vector<Item> found) {
    items = std::move(found);
    pages.clear();
    pageScrollView->reloadData();
    askAncestorsForLayout(*this);
}

template <class Item, class Card>
void RelatedContentBlock<Item, Card>::buildViews(const std::string& titleKey,
                                                 std::shared_ptr<sys::ui::Label> subtitle) {
    titleLabel = makeBlockTitle(titleKey);
    subtitle_ = std::move(subtitle);
    pageScrollView = sys::ui::make<PagerView>();
    pageScrollView->dataSource = weakAs<RelatedContentBlock>();
    pageScrollView->delegate = weakAs<RelatedContentBlock>();
    layOutBlock(*this, titleLabel, subtitle_, pageScrollView);
}

template <class Item, class Card>
double RelatedContentBlock<Item, Card>::heightWithCards(double width,
                                                        double leastCardHeight) const {
    const double cardWidth = pageScrollView->pageWidthAt(width - 24);
    double card = leastCardHeight;
    for (const auto& page : pages) {
        card = std::max(card, page->fittingHeight(cardWidth));
    }
    return headingHeight(*titleLabel, subtitle_.get(), width) + card + 32;
}

template <class Item, class Card>
void RelatedContentBlock<Item, Card>::showPlaceholders() {
    layoutIfNeeded();
    pageScrollView->reloadData();
    for (const auto& card : pages) {
        showPlaceholder(*card);
    }
    askAncestorsForLayout(*this);
}

template <class Item, class Card>
template <class Block, class Answer>
auto RelatedContentBlock<Item, Card>::replyOnMainLoop(Answer answer) {
    return [weakSelf = weakAs<Block>(), answer = std::move(answer)](Reply reply, const auto&...) {
        sys::MainLoop::current().post([weakSelf, answer, reply = std::move(reply)]() mutable {
            if (auto self = weakSelf.lock()) {
                answer(*self, std::move(reply));
            }
        });
    };
}

template <class Item, class Card>
void RelatedContentBlock<Item, Card>::showFailure(std::function<void()> retry) {
    items.clear();
    if (!pages.empty()) {
        showRetryPanel(*pages.front(), std::move(retry));
    }
}

template <class Item, class Card>
template <class Block, class Action>
std::function<void()> RelatedContentBlock<Item, Card>::whileAlive(Action action) {
    return [weakSelf = weakAs<Block>(), action = std::move(action)] {
        if (auto self = weakSelf.lock()) {
            action(*self);
        }
    };
}

} // namespace velmora
