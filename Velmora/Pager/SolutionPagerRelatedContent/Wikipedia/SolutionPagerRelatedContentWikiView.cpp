/*
 * Runs one encyclopedia search per problem type and turns its outcome into cards. A load puts up
 * placeholders, sends the search and then shows either the hits or the failure panel, whose retry
 * starts the same load again. The card pager itself comes from the base block, which this code
 * supplies with filled and placeholder cards.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/SolutionPagerRelatedContentWikiView.hpp"

#include "Velmora/Pager/PagerTextStyle.hpp"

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
    buildViews("solutions.detail.related.wiki.title");
}

void SolutionPagerRelatedContentWikiView::load(EquationParser::EquationType newType) {
    type = newType;
    showPlaceholders();
    // The request captures `newType` by value, so a retry repeats the type that failed even if
    // `type` has changed since.
    search_(EquationParser::wikiSearchRequest(newType),
            replyOnMainLoop<SolutionPagerRelatedContentWikiView>(
                [newType](SolutionPagerRelatedContentWikiView& self, Reply found) {
                    // A transport error, a refused status and an empty result all end in the same
                    // failure panel.
                    if (found && !found->empty()) {
                        self.showItems(std::move(*found));
                    } else {
                        self.showLoadError(newType);
                    }
                }));
}

void SolutionPagerRelatedContentWikiView::showLoadError(EquationParser::EquationType failedType) {
    showFailure(whileAlive<SolutionPagerRelatedContentWikiView>(
        [failedType](SolutionPagerRelatedContentWikiView& self) { self.load(failedType); }));
}

void SolutionPagerRelatedContentWikiView::fill(WikipediaView& card, const WikipediaItem& hit) {
    // Storing the hit is what makes the card react to taps.
    card.item = hit;
    card.titleLabel->setAttributedText(styledText(hit.title, cardTitleStyle()));
    card.setDescription(hit.description);
}

void SolutionPagerRelatedContentWikiView::showPlaceholder(WikipediaView& card) {
    card.titleLabel->setAttributedText(styledText(" ", cardTitleStyle()));
    card.setDescription(std::string("\n\n"));
    // The placeholder takes its frame from the card's bounds, so layout has to settle first.
    layoutIfNeeded();
    showSkeleton(card);
}

} // namespace velmora
