// The screen shown while a new quiz is generated for a category: a large title above a short
// animation. Each time it is about to be shown it asks the quiz server for the questions and
// waits at least three seconds, then reports once to its owner, with the new quiz or with none.
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "Velmora/Quiz/QuizManager.hpp"
#include "Velmora/Quiz/QuizServerCategory.hpp"
#include "system/runtime/Timer.hpp"
#include "system/sdk/animation/AnimationView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

class QuizGenerateViewController : public sys::ui::ViewController {
public:
    /// `finish(with:)`: the new, unstored quiz, or none when generation failed.
    struct Action {
        std::optional<Quiz> quiz;
    };
    using EventHandler = std::function<void(Action)>;
    /// Asks for the questions of a category; the completion may come on any thread.
    using CreateQuiz =
        std::function<void(const std::string& categoryId, QuizManager::QuizCompletion)>;

    static constexpr std::chrono::milliseconds minimumDisplayTime{3000};
    static constexpr const char* animationName = "QuizGenerateAnimation";

    explicit QuizGenerateViewController(QuizServerCategory category,
                                        CreateQuiz createQuiz = sharedManagerCreateQuiz());

    /// `createQuiz` of the shared quiz server client.
    static CreateQuiz sharedManagerCreateQuiz();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewWillTransitionToSize(sys::ui::Size size) override;

    /// The title's offset from the vertical centre: -120 in landscape, -40 otherwise.
    static double labelOffset();
    double currentLabelOffset() const { return labelOffset_; }
    /// True from the start of a generation cycle until its report.
    bool isGenerating() const { return cycle_ != nullptr; }

    EventHandler eventHandler;
    const QuizServerCategory category;
    std::shared_ptr<sys::sdk::animation::AnimationView> animationView;
    std::shared_ptr<sys::ui::Label> label;

private:
    struct Cycle;
    void finishIfDone(const std::shared_ptr<Cycle>& cycle);

    CreateQuiz createQuiz_;
    std::shared_ptr<Cycle> cycle_;
    double labelOffset_ = -40;
};

} // namespace velmora
