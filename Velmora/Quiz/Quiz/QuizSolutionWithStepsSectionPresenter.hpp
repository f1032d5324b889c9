// The help of a quiz question asked of the answer service: a section with the question, which on
// `showSteps` fetches the step-by-step solution (with a connection), has the step titles
// translated and hands a presenter holding the steps to its screen, which opens them in a sheet.
#pragma once

#include "Velmora/Solutions/SolutionWithStepsSectionPresenter.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class QuizSolutionWithStepsSectionDelegate : public SectionPresenterDelegate {
public:
    virtual void stepsFailed(std::exception_ptr error) = 0;
    virtual void noConnection() = 0;
};

class QuizSolutionWithStepsSectionPresentationDelegate {
public:
    virtual ~QuizSolutionWithStepsSectionPresentationDelegate() = default;
    /// Shows the steps of `steps`, which already holds them, in a steps sheet.
    virtual void present(const std::shared_ptr<SolutionWithStepsSectionPresenter>& steps) = 0;
};

class QuizSolutionWithStepsSectionPresenter
    : public SectionPresenter,
      public std::enable_shared_from_this<QuizSolutionWithStepsSectionPresenter> {
public:
    using Steps = std::vector<SolutionStep>;
    using Environment = SolutionWithStepsSectionPresenter::Environment;

    /// `steps` is the deferred request; nothing is asked until `showSteps`.
    QuizSolutionWithStepsSectionPresenter(std::string title, std::string latex,
                                          std::string original, sys::rx::Single<Steps> steps,
                                          Environment environment = Environment::live());

    const std::vector<SectionRow>& entities() const override { return entities_; }

    std::vector<SectionRow> collapsedEntities() const;
    std::vector<SectionRow> loadingEntities() const;

    /// Nothing while a load runs; otherwise loads.
    void showSteps();
    /// Without a connection tells the delegate and stops; else lists the loading rows and asks.
    void loadSteps();

    bool isStarted() const { return isStarted_; }

    std::weak_ptr<QuizSolutionWithStepsSectionDelegate> delegate;
    std::weak_ptr<QuizSolutionWithStepsSectionPresentationDelegate> presentationDelegate;

private:
    std::vector<SectionRow> rows(SeeStepsButtonEntity::State state) const;
    void handle(sys::rx::SingleEvent<Steps> result);

    Environment environment_;
    std::string title_;
    std::string latex_;
    std::string original_;
    sys::rx::Single<Steps> stepsObservable_;
    bool isStarted_ = false;
    std::vector<SectionRow> entities_;
};

} // namespace velmora
