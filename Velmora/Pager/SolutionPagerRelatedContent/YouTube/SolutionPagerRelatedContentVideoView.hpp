// The related-videos block under the solution pages: a title, a subtitle and a pager of video
// cards, one per video the search found for the problem type's text. The cards shimmer while
// the search runs; a failure puts the failure panel with a retry button on the first card; a
// search that finds nothing leaves one unfilled card.
#pragma once

#include "Velmora/Pager/SolutionPagerRelatedContent/RelatedContentBlock.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeManager.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeVideoView.hpp"
#include "Velmora/Solving/EquationParser.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class SolutionPagerRelatedContentVideoView
    : public RelatedContentBlock<YouTubeVideoItem, YouTubeVideoView> {
public:
    using Search = std::function<void(const std::string&, YouTubeManager::Completion)>;

    struct Environment {
        Search search;
        /// The query of a problem type: the configured one for the device language, else the
        /// localised text.
        std::function<std::string(EquationParser::EquationType)> query;
        /// How new cards are made.
        std::function<std::shared_ptr<YouTubeVideoView>()> makeCard;

        /// The shared video search client, the app configuration, live cards.
        static Environment live();
    };

    explicit SolutionPagerRelatedContentVideoView(Environment environment = Environment::live())
        : environment_(std::move(environment)) {}
    void didInit() override;
    /// The height the block needs at `width`: its titles, its tallest card and the margins.
    double fittingHeight(double width) const {
        return heightWithCards(width, YouTubeVideoView::heightWithTitle(0));
    }

    /// Starts a search for the type; the last search to answer decides what shows.
    void load(EquationParser::EquationType type);
    void showLoadError(EquationParser::EquationType type);

    std::shared_ptr<sys::ui::Label> subtitleLabel;
    EquationParser::EquationType type = EquationParser::EquationType::arithmetic;

private:
    std::shared_ptr<YouTubeVideoView> makeCard() override;
    void fill(YouTubeVideoView& card, const YouTubeVideoItem& video) override {
        card.configure(video);
    }
    void showPlaceholder(YouTubeVideoView& card) override;

    Environment environment_;
};

} // namespace velmora
