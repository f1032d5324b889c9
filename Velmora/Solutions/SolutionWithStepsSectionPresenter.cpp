/*
 * Takes a section from a see-steps tap to a second presenter that holds the loaded steps.
 * showSteps leads to loadSteps, which swaps in the loading rows and starts the request; its result
 * arrives on the main loop in handleStepsResult, which restores the collapsed rows and then
 * reports the failure or presents the sheet. Each stage replaces entities_ before it notifies,
 * since the listener reads the rows during the notice. isStarted_ blocks a second tap in between.
 */
#include "Velmora/Solutions/SolutionWithStepsSectionPresenter.hpp"

#include "Velmora/Pager/GoogleTranslateManager.hpp"
#include "libs/foundation/ReachabilityClient.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/runtime/MainLoop.hpp"

namespace velmora {

std::string stepNumberText(long number) {
    std::string format = sys::Bundle::main().localizedString("Step %d");
    // For number 3 the two characters of the marker give way to "3", so "Step %d" becomes "Step
    // 3". A localised text without the marker is returned as it is.
    const auto at = format.find("%d");
    if (at == std::string::npos) {
        return format;
    }
    return format.replace(at, 2, std::to_string(number));
}

SolutionWithStepsSectionPresenter::Environment
SolutionWithStepsSectionPresenter::Environment::live() {
    return Environment{
        [] {
            // Created on the first check and then kept for the whole process, so all live
            // environments read the same watcher.
            static const auto reachability = tamblin::ReachabilityClient::live();
            return reachability.state().isReachable;
        },
        [](Steps steps) {
            return GoogleTranslateManager::shared().translatedSteps(std::move(steps));
        },
    };
}

void SolutionWithStepsSectionPresenter::Environment::request(
    const sys::rx::Single<Steps>& steps,
    std::function<void(sys::rx::SingleEvent<Steps>)> handle) const {
    // Translation starts once the steps have arrived, and an error from the steps request skips
    // it. Without a translate function the steps pass through unchanged.
    auto chain = translateSteps ? steps.flatMap(translateSteps) : steps;
    chain.observeOn(sys::mainLoop()).subscribeEvents(std::move(handle));
}

SolutionWithStepsSectionPresenter::SolutionWithStepsSectionPresenter(std::string title,
                                                                     std::string latex,
                                                                     std::string original,
                                                                     sys::rx::Single<Steps> steps,
                                                                     Environment environment)
    : environment_(std::move(environment))
    , title_(std::move(title))
    , latex_(std::move(latex))
    , original_(std::move(original))
    , stepsObservable_(std::move(steps)) {
    entities_ = rows(SeeStepsButtonEntity::State::collapsed);
}

std::shared_ptr<SolutionWithStepsSectionPresenter>
SolutionWithStepsSectionPresenter::holding(Steps steps, std::string title, std::string latex,
                                           std::string original, sys::rx::Single<Steps> request,
                                           Environment environment) {
    auto sheet = std::make_shared<SolutionWithStepsSectionPresenter>(
        std::move(title), std::move(latex), std::move(original), std::move(request),
        std::move(environment));
    // The steps must be stored before stepRows reads them. Its result replaces the collapsed rows
    // that the constructor made.
    sheet->steps_ = std::move(steps);
    sheet->entities_ = sheet->stepRows();
    return sheet;
}

std::vector<SectionRow>
SolutionWithStepsSectionPresenter::rows(SeeStepsButtonEntity::State buttonState) const {
    return {std::make_shared<HeaderEntity>(HeaderEntity{title_}),
            std::make_shared<SolutionTextEntity>(SolutionTextEntity{latex_, original_}),
            std::make_shared<SeeStepsButtonEntity>(SeeStepsButtonEntity{buttonState})};
}

std::vector<SectionRow> SolutionWithStepsSectionPresenter::stepRows() const {
    std::vector<SectionRow> result{
        std::make_shared<SolutionTextEntity>(SolutionTextEntity{latex_, original_})};
    if (steps_) {
        long number = 1;
        for (const auto& step : *steps_) {
            result.emplace_back(std::make_shared<StepEntity>(stepNumberText(number++), step.title,
                                                             step.text, step.original));
        }
    }
    return result;
}

void SolutionWithStepsSectionPresenter::notify(SectionChange change) {
    if (auto listener = delegate.lock()) {
        listener->sectionDidChange(*this, change);
    }
}

void SolutionWithStepsSectionPresenter::showSteps() {
    if (isStarted_) {
        return;
    }
    // Steps are stored only by holding(), so a section built through the constructor asks again on
    // each tap, while a presenter made for a sheet lists what it has.
    if (!steps_) {
        loadSteps();
        return;
    }
    entities_ = stepRows();
    notify(SectionChange::stepsShown);
}

void SolutionWithStepsSectionPresenter::loadSteps() {
    // An environment without a connection check counts as offline. The rows are still unchanged
    // here, so the button stays as it was.
    if (!environment_.hasConnection || !environment_.hasConnection()) {
        if (auto listener = delegate.lock()) {
            listener->noInternetConnection();
        }
        return;
    }
    entities_ = rows(SeeStepsButtonEntity::State::loading);
    notify(SectionChange::updated);

    // Set before the request starts: a handler that ran before request returned would clear the
    // flag first, and setting it afterwards would block every later tap.
    isStarted_ = true;
    // The request holds the presenter until the result is handled: leaving the page does not
    // cancel it. The subscription handle is not kept, as nothing cancels the request, and
    // keeping it would let a request that never ends keep the presenter alive for good.
    environment_.request(stepsObservable_,
                         [self = shared_from_this()](sys::rx::SingleEvent<Steps> event) {
                             // Cleared before the result is handled, so a delegate told of the
                             // outcome can already ask for the steps again.
                             self->isStarted_ = false;
                             self->handleStepsResult(std::move(event));
                         });
}

void SolutionWithStepsSectionPresenter::handleStepsResult(sys::rx::SingleEvent<Steps> result) {
    // Index 1 is the error, from the steps request or from their translation.
    if (result.index() == 1) {
        entities_ = rows(SeeStepsButtonEntity::State::collapsed);
        notify(SectionChange::updated);
        if (auto listener = delegate.lock()) {
            listener->stepsLoadingFailed();
        }
        return;
    }
    // The steps go into a separate presenter, and this one keeps none. The sheet's rows can
    // therefore change without touching the page's, and if the page is gone the steps are dropped.
    auto sheet = holding(std::get<0>(std::move(result)), title_, latex_, original_,
                         stepsObservable_, environment_);
    entities_ = rows(SeeStepsButtonEntity::State::collapsed);
    notify(SectionChange::updated);
    if (auto page = presentationDelegate.lock()) {
        page->presentSteps(sheet);
    }
}

} // namespace velmora
