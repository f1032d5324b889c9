/*
 * Runs an on-demand load of solution steps and keeps the section's rows for it. The request is
 * stored at construction and sent by loadSteps; handle then either restores the collapsed rows and
 * reports the error, or wraps the steps in a new presenter for the screen to open. Both delegates
 * are weak, so news for one that is gone is dropped. The object must be owned by a shared_ptr
 * before loading, since loadSteps calls shared_from_this.
 */
#include "Velmora/Quiz/Quiz/QuizSolutionWithStepsSectionPresenter.hpp"

namespace velmora {

QuizSolutionWithStepsSectionPresenter::QuizSolutionWithStepsSectionPresenter(
    std::string title, std::string latex, std::string original, sys::rx::Single<Steps> steps,
    Environment environment)
    : environment_(std::move(environment))
    , title_(std::move(title))
    , latex_(std::move(latex))
    , original_(std::move(original))
    , stepsObservable_(std::move(steps)) {
    entities_ = collapsedEntities();
}

std::vector<SectionRow>
QuizSolutionWithStepsSectionPresenter::rows(SeeStepsButtonEntity::State state) const {
    return {std::make_shared<HeaderEntity>(HeaderEntity{title_}),
            std::make_shared<SolutionTextEntity>(SolutionTextEntity{latex_, original_}),
            std::make_shared<SeeStepsButtonEntity>(SeeStepsButtonEntity{state})};
}

std::vector<SectionRow> QuizSolutionWithStepsSectionPresenter::collapsedEntities() const {
    return rows(SeeStepsButtonEntity::State::collapsed);
}

std::vector<SectionRow> QuizSolutionWithStepsSectionPresenter::loadingEntities() const {
    return rows(SeeStepsButtonEntity::State::loading);
}

void QuizSolutionWithStepsSectionPresenter::showSteps() {
    if (isStarted_) {
        return;
    }
    loadSteps();
}

void QuizSolutionWithStepsSectionPresenter::loadSteps() {
    // An unset hasConnection counts as no connection. The rows are left as they are and isStarted_
    // is not set, so showSteps can be tried again.
    if (!environment_.hasConnection || !environment_.hasConnection()) {
        if (auto listener = delegate.lock()) {
            listener->noConnection();
            listener->sectionDidChange(*this, SectionChange::updated);
        }
        return;
    }
    entities_ = loadingEntities();
    isStarted_ = true;
    // The running load keeps the presenter until its result is handled.
    environment_.request(stepsObservable_,
                         [self = shared_from_this()](sys::rx::SingleEvent<Steps> event) {
                             // Cleared before handle runs, so a delegate that calls showSteps from
                             // stepsFailed starts a new load instead of being ignored.
                             self->isStarted_ = false;
                             self->handle(std::move(event));
                         });
}

void QuizSolutionWithStepsSectionPresenter::handle(sys::rx::SingleEvent<Steps> result) {
    // Index 1 of the event is the error, index 0 the steps.
    if (result.index() == 1) {
        entities_ = collapsedEntities();
        if (auto listener = delegate.lock()) {
            listener->sectionDidChange(*this, SectionChange::updated);
            listener->stepsFailed(std::get<1>(result));
        }
        return;
    }
    auto sheet = SolutionWithStepsSectionPresenter::holding(
        std::get<0>(std::move(result)), title_, latex_, original_, stepsObservable_, environment_);
    if (auto page = presentationDelegate.lock()) {
        page->present(sheet);
    }
}

} // namespace velmora
