/*
 * Runs one search per problem type and turns its answer into cards or a failure panel. load()
 * stores the type, puts up placeholders and starts the search with the query made for that type;
 * the reply then goes to showItems() or showLoadError(). The panel's retry calls load() again with
 * the type that failed. The search, the query text and the card factory come in as functions in
 * Environment, so each can be replaced separately.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/SolutionPagerRelatedContentVideoView.hpp"

#include "Velmora/Configuration/AppConfigManager.hpp"
#include "Velmora/Pager/PagerTextStyle.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"

namespace velmora {

using namespace sys::ui;

SolutionPagerRelatedContentVideoView::Environment
SolutionPagerRelatedContentVideoView::Environment::live() {
    return Environment{
        [](const std::string& query, YouTubeManager::Completion completion) {
            YouTubeManager::shared().search(query, std::move(completion));
        },
        [](EquationParser::EquationType type) {
            // The configured request wins over the parser's text. value_or() takes a ready
            // argument, so the parser's text is built even when it isn't used.
            return AppConfigManager::youtubeRequest(EquationParser::rawValue(type))
                .value_or(EquationParser::youtubeSearchRequest(type));
        },
        [] { return make<YouTubeVideoView>(); },
    };
}

void SolutionPagerRelatedContentVideoView::didInit() {
    View::didInit();
    subtitleLabel = make<Label>();
    subtitleLabel->setNumberOfLines(0);
    subtitleLabel->setAttributedText(styledText(
        sys::Bundle::main().localizedString("solutions.detail.related.video.text"),
        textStyle("SFProText-Medium", 15, Color::black().withAlphaComponent(0.5), -0.47, 20)));
    buildViews("solutions.detail.related.video.title", subtitleLabel);
}

void SolutionPagerRelatedContentVideoView::load(EquationParser::EquationType newType) {
    // Set before the placeholders go up, because makeCard() copies this field into each card it
    // makes.
    type = newType;
    showPlaceholders();
    environment_.search(environment_.query(newType),
                        replyOnMainLoop<SolutionPagerRelatedContentVideoView>(
                            [newType](SolutionPagerRelatedContentVideoView& self, Reply found) {
                                // A search without videos leaves one unfilled card: the block
                                // shows it and stays.
                                if (found) {
                                    self.showItems(std::move(*found));
                                } else {
                                    self.showLoadError(newType);
                                }
                            }));
}

void SolutionPagerRelatedContentVideoView::showLoadError(EquationParser::EquationType failedType) {
    // The failed type is captured by value, so a retry repeats that search even if `type` has
    // changed since.
    showFailure(whileAlive<SolutionPagerRelatedContentVideoView>(
        [failedType](SolutionPagerRelatedContentVideoView& self) { self.load(failedType); }));
}

std::shared_ptr<YouTubeVideoView> SolutionPagerRelatedContentVideoView::makeCard() {
    auto card = environment_.makeCard();
    card->type = type;
    return card;
}

void SolutionPagerRelatedContentVideoView::showPlaceholder(YouTubeVideoView& card) {
    card.setTitleText("     ");
    card.author->setAttributedTitle(
        styledText(" ", textStyle("SFProText-Semibold", 14, colorWithHex("#0091ff"))), normalState);
    // Layout runs after the blank texts are set and before the skeleton goes on, so the skeleton
    // meets a card already laid out for them.
    layoutIfNeeded();
    showSkeleton(card);
}

} // namespace velmora
