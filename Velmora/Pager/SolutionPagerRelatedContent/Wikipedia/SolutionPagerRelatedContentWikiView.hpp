// The encyclopedia block under the solution pages: a title and a pager of article cards found
// by searching the encyclopedia with the problem type's text. One placeholder card shimmers
// while the search runs; a failed or empty search puts the failure panel with a retry button
// on the first card.
#pragma once

#include "Velmora/Pager/SolutionPagerRelatedContent/RelatedContentBlock.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaManager.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaView.hpp"
#include "Velmora/Solving/EquationParser.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class SolutionPagerRelatedContentWikiView
    : public RelatedContentBlock<WikipediaItem, WikipediaView> {
public:
    using Search = std::function<void(const std::string&, WikipediaManager::Completion)>;

    /// The shared encyclopedia client.
    static Search liveSearch();

    explicit SolutionPagerRelatedContentWikiView(Search search = liveSearch())
        : search_(std::move(search)) {}
    void didInit() override;
    /// The height the block needs at `width`: its titles, its tallest card and the margins.
    double fittingHeight(double width) const { return heightWithCards(width, 0); }

    /// Starts (or restarts) the block for a problem type; the last search to answer wins.
    void load(EquationParser::EquationType type);
    void showLoadError(EquationParser::EquationType type);

    EquationParser::EquationType type = EquationParser::EquationType::arithmetic;

private:
    std::shared_ptr<WikipediaView> makeCard() override { return sys::ui::make<WikipediaView>(); }
    void fill(WikipediaView& card, const WikipediaItem& hit) override;
    void showPlaceholder(WikipediaView& card) override;

    Search search_;
};

} // namespace velmora
