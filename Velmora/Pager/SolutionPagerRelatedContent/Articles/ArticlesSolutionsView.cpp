/*
 * Builds a related-article card and turns its gestures into actions for the host. A tap on the
 * card and a press on the failure panel's button both end in eventHandler, which the host sets
 * after creation; with no handler they reach nobody. The same card is used for showing an article
 * and for offering a retry, and whichever assigned eventHandler last decides what an action does.
 * The failure panel is created hidden along with the labels and is shown by showRetryPanel, so
 * didInit has to run before the other methods.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/Articles/ArticlesSolutionsView.hpp"

#include "Velmora/Pager/PagerTextStyle.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/TapGestureRecognizer.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;

void ArticlesSolutionsView::didInit() {
    View::didInit();
    contentView = make<View>();
    contentView->setBackgroundColor(Color::white());
    contentView->layer()->setCornerRadius(12);
    contentView->setClipsToBounds(true);
    contentView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(contentView);
    titleLabel = make<Label>();
    titleLabel->setNumberOfLines(2);
    textLabel = make<Label>();
    textLabel->setNumberOfLines(4);
    newView = make<Label>();
    newView->setAttributedText(
        styledText(sys::Bundle::main().localizedString("articles.new"),
                   textStyle("SFProText-Bold", 12, colorWithHex("#00b383"))));
    for (const auto& part : std::vector<std::shared_ptr<View>>{titleLabel, textLabel, newView}) {
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView->addSubview(part);
    }
    // The labels are chained from the top: badge, title, text. No constraint ties the text to the
    // card's bottom, so the text does not set the card's height; that comes from outside. The
    // title hangs from the badge's bottom edge, and hiding the badge changes none of these
    // constraints.
    LayoutConstraint::activate({
        contentView->topAnchor().constraint(topAnchor()),
        contentView->bottomAnchor().constraint(bottomAnchor()),
        contentView->leftAnchor().constraint(leftAnchor()),
        contentView->rightAnchor().constraint(rightAnchor()),
        newView->topAnchor().constraint(contentView->topAnchor(), 16),
        newView->leftAnchor().constraint(contentView->leftAnchor(), 16),
        titleLabel->topAnchor().constraint(newView->bottomAnchor(), 8),
        titleLabel->leftAnchor().constraint(contentView->leftAnchor(), 16),
        titleLabel->rightAnchor().constraint(contentView->rightAnchor(), -16),
        textLabel->topAnchor().constraint(titleLabel->bottomAnchor(), 8),
        textLabel->leftAnchor().constraint(contentView->leftAnchor(), 16),
        textLabel->rightAnchor().constraint(contentView->rightAnchor(), -16),
    });
    // The gesture recognizer and the panel's button belong to views that this card owns. Capturing
    // the card strongly in their closures would form a cycle and keep it alive for good, so they
    // hold it weakly.
    std::weak_ptr<ArticlesSolutionsView> weakSelf = weakAs<ArticlesSolutionsView>();
    // A card built as not tappable gets no recognizer, but its failure panel below is still made
    // and can still report reloads.
    if (tappable_) {
        contentView->addGestureRecognizer(
            make<TapGestureRecognizer>([weakSelf](GestureRecognizer&) {
                if (auto self = weakSelf.lock()) {
                    self->tapped();
                }
            }));
        setUserInteractionEnabled(true);
        contentView->setUserInteractionEnabled(true);
    }
    errorView_ = addErrorPanel(*contentView, "articles.contentError.message",
                               "articles.contentError.actionButtonTitle", [weakSelf] {
                                   if (auto self = weakSelf.lock()) {
                                       self->reload();
                                   }
                               });
    errorView_->setHidden(true);
}

void ArticlesSolutionsView::layoutSubviews() {
    // 32 is the left and right inset of 16 each: a card 343 wide wraps its text at 311. Before the
    // first real layout the width can be 0, and the clamp keeps the result from going negative.
    const double textWidth = std::max(0.0, bounds().size.width - 32);
    wrapAtWidth(*titleLabel, textWidth);
    wrapAtWidth(*textLabel, textWidth);
    View::layoutSubviews();
}

void ArticlesSolutionsView::configure(const Article& article) {
    titleLabel->setAttributedText(
        styledText(article.title, textStyle("SFProDisplay-Bold", 18, Color::black())));
    textLabel->setAttributedText(styledText(
        article.text, textStyle("SFProDisplay-Regular", 15, Color::black().withAlphaComponent(0.7),
                                std::nullopt, 20)));
    // Set in both directions, because a card may be filled again after a tap has hidden its badge.
    newView->setHidden(!article.isNew);
}

void ArticlesSolutionsView::tapped() {
    newView->setHidden(true);
    // A copy: the handler may give this page a new handler while it runs.
    if (auto handler = eventHandler) {
        handler(Action::tapped);
    }
}

void ArticlesSolutionsView::reload() {
    // Copied as in tapped: a retry starts a new load, which can assign eventHandler on this very
    // card and would otherwise destroy the closure that is still running.
    if (auto handler = eventHandler) {
        handler(Action::reload);
    }
}

void ArticlesSolutionsView::retryWith(std::function<void()> retry) {
    std::weak_ptr<ArticlesSolutionsView> weakSelf = weakAs<ArticlesSolutionsView>();
    // The closure is stored in the card itself, hence the weak reference. It calls retry without a
    // check, so an empty function must not be passed.
    eventHandler = [weakSelf, retry = std::move(retry)](Action action) {
        if (action != Action::reload) {
            return;
        }
        retry();
        // The panel is hidden after retry returns, so a retry that reported its failure before
        // returning would have its panel hidden again at once. The card is locked only here
        // because retry may have released it.
        if (auto self = weakSelf.lock()) {
            self->errorView()->setHidden(true);
        }
    };
}

void showRetryPanel(ArticlesSolutionsView& page, std::function<void()> retry) {
    // The handler is replaced before the panel appears, so the visible button already runs this
    // retry.
    page.retryWith(std::move(retry));
    page.errorView()->setHidden(false);
    page.contentView->bringSubviewToFront(page.errorView().get());
}

} // namespace velmora
