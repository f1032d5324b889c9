// The section of a text solution whose step-by-step solution can be asked for: title, formula
// and a "See steps" button. On a tap it fetches the steps (with a connection), has their titles
// translated and hands a new presenter holding them to the page, which opens them in a sheet.
#pragma once

#include "Velmora/Solutions/SectionPresenter.hpp"
#include "Velmora/Solving/SolutionStep.hpp"
#include "system/sdk/rx/Single.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class SolutionWithStepsSectionPresenter;

class SolutionWithStepsSectionDelegate : public SectionPresenterDelegate {
public:
    /// Steps were asked for while the device had no connection.
    virtual void noInternetConnection() = 0;
    /// The steps request ended with an error.
    virtual void stepsLoadingFailed() = 0;
};

class SolutionWithStepsSectionPresentationDelegate {
public:
    virtual ~SolutionWithStepsSectionPresentationDelegate() = default;
    /// Shows the presenter, which holds the loaded steps, in a steps sheet.
    virtual void presentSteps(const std::shared_ptr<SolutionWithStepsSectionPresenter>& steps) = 0;
};

class SolutionWithStepsSectionPresenter
    : public SectionPresenter,
      public std::enable_shared_from_this<SolutionWithStepsSectionPresenter> {
public:
    using Steps = std::vector<SolutionStep>;

    /// What the presenter asks of the device and the translation service.
    struct Environment {
        /// Whether the device has a connection now.
        std::function<bool()> hasConnection;
        /// The steps with their titles in the device language.
        std::function<sys::rx::Single<Steps>(Steps)> translateSteps;

        /// The process's reachability watcher and the shared translation manager.
        static Environment live();

        /// Subscribes to `steps` with their titles translated; `handle` gets the result on the
        /// main loop. The subscription holds what `handle` holds until the result is handled.
        void request(const sys::rx::Single<Steps>& steps,
                     std::function<void(sys::rx::SingleEvent<Steps>)> handle) const;
    };

    /// `steps` is the deferred request of the solution's steps; nothing is asked until a tap.
    SolutionWithStepsSectionPresenter(std::string title, std::string latex, std::string original,
                                      sys::rx::Single<Steps> steps,
                                      Environment environment = Environment::live());

    /// A presenter that already holds `steps` and lists them (formula and step rows), with no
    /// delegates: what a steps sheet is given.
    static std::shared_ptr<SolutionWithStepsSectionPresenter>
    holding(Steps steps, std::string title, std::string latex, std::string original,
            sys::rx::Single<Steps> request, Environment environment = Environment::live());

    const std::vector<SectionRow>& entities() const override { return entities_; }
    void setEntities(std::vector<SectionRow> entities) { entities_ = std::move(entities); }

    /// Header, formula and a see-steps button in `buttonState`; new entities on every call.
    std::vector<SectionRow> rows(SeeStepsButtonEntity::State buttonState) const;
    /// The formula followed by one "Step n" row per held step, numbered from 1.
    std::vector<SectionRow> stepRows() const;

    /// The see-steps tap: nothing while a request runs; a request when no steps are held;
    /// else the held steps are shown in the section.
    void showSteps();
    /// Asks for the steps when there is a connection (else tells the delegate and stops).
    void loadSteps();
    /// Back to the collapsed rows; on success the page gets a new presenter with the steps.
    void handleStepsResult(sys::rx::SingleEvent<Steps> result);

    const std::string& title() const { return title_; }
    const std::string& latex() const { return latex_; }
    const std::string& original() const { return original_; }
    bool isStarted() const { return isStarted_; }
    const std::optional<Steps>& steps() const { return steps_; }

    std::weak_ptr<SolutionWithStepsSectionDelegate> delegate;
    std::weak_ptr<SolutionWithStepsSectionPresentationDelegate> presentationDelegate;

private:
    void notify(SectionChange change);

    Environment environment_;
    std::string title_;
    std::string latex_;
    std::string original_;
    sys::rx::Single<Steps> stepsObservable_;
    bool isStarted_ = false;
    std::optional<Steps> steps_;
    std::vector<SectionRow> entities_;
};

/// The localised "Step %d" filled with `number`.
std::string stepNumberText(long number);

} // namespace velmora
