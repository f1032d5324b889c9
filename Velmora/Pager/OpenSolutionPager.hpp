// The pager's entry for the screens that open it (the capture screen and the history): a pager
// screen with the opener's problem, answer-service input, solutions and origin.
#pragma once

#include "Velmora/History/HistoryViewController.hpp"
#include "Velmora/Pager/SolutionPagerController.hpp"

#include <memory>

namespace velmora {

std::shared_ptr<SolutionPagerController>
makeSolutionPager(SolutionPagerRequest request, SolutionPagerController::Environment environment =
                                                    SolutionPagerController::Environment::live());

} // namespace velmora
