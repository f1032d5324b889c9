/*
 * Builds two rows once, header then formula, an order the list's share action relies on when it
 * reads the title and the LaTeX.
 */
#include "Velmora/Solutions/SolutionSectionPresenter.hpp"

namespace velmora {

SolutionSectionPresenter::SolutionSectionPresenter(std::string title, std::string latex,
                                                   std::string original)
    : entities_{std::make_shared<HeaderEntity>(HeaderEntity{std::move(title)}),
                std::make_shared<SolutionTextEntity>(
                    SolutionTextEntity{std::move(latex), std::move(original)})} {}

} // namespace velmora
