/*
 * Makes the pager screen and moves the request's values into its fields before returning it,
 * because the screen's viewDidLoad reads them to build what it shows.
 */
#include "Velmora/Pager/OpenSolutionPager.hpp"

namespace velmora {

std::shared_ptr<SolutionPagerController>
makeSolutionPager(SolutionPagerRequest request, SolutionPagerController::Environment environment) {
    auto pager = sys::ui::make<SolutionPagerController>(std::move(environment));
    pager->input = std::move(request.input);
    pager->wolframInput = std::move(request.wolframInput);
    pager->solutions = std::move(request.solutions);
    pager->fromHistory = request.fromHistory;
    return pager;
}

} // namespace velmora
