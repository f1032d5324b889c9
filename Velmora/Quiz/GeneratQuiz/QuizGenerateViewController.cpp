/*
 * Runs a generation cycle each time the screen appears without one under way: a timer and a quiz
 * request start together, and the later of the two to end triggers the report. Both record their
 * outcome in a shared Cycle and call finishIfDone, which lets exactly one report through per
 * cycle. The request's answer is moved to the main loop first, so the cycle's fields are touched
 * on that loop only. The title's offset is kept in a field and applied at layout.
 */
#include "Velmora/Quiz/GeneratQuiz/QuizGenerateViewController.hpp"

#include "Velmora/Quiz/QuizLayout.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/NavigationController.hpp"

namespace velmora {

/// One generation cycle: done once both the minimum time and the request have ended.
struct QuizGenerateViewController::Cycle {
    // Set by the timer and by the answer, in whichever order they come; an answer that is an error
    // sets answered as well.
    bool waited = false;
    bool answered = false;
    // Stays empty on an error or a quiz without questions, and the owner then receives an Action
    // without a quiz.
    std::optional<Quiz> quiz;
    sys::Timer minimumTime;
};

QuizGenerateViewController::QuizGenerateViewController(QuizServerCategory category_,
                                                       CreateQuiz createQuiz)
    : category(std::move(category_))
    , createQuiz_(std::move(createQuiz)) {}

// The shared manager is looked up when a request is made, not when the screen is constructed, so a
// caller that passes its own createQuiz never touches it.
QuizGenerateViewController::CreateQuiz QuizGenerateViewController::sharedManagerCreateQuiz() {
    return [](const std::string& categoryId, QuizManager::QuizCompletion completion) {
        QuizManager::shared().createQuiz(categoryId, std::move(completion));
    };
}

void QuizGenerateViewController::loadView() {
    setView(sys::ui::make<sys::ui::View>());
    view()->setBackgroundColor(sys::ui::Color::clear());
}

void QuizGenerateViewController::viewDidLoad() {
    label = sys::ui::make<sys::ui::Label>();
    label->setFont(sys::ui::Font("SFProDisplay-Bold", 34));
    label->setTextColor(sys::ui::Color::white());
    label->setNumberOfLines(0);
    label->setTextAlignment(sys::ui::TextAlignment::center);
    label->setText(sys::Bundle::main().localizedString("quiz.generate.title"));
    animationView = sys::ui::make<sys::sdk::animation::AnimationView>();
    animationView->setAnimationNamed(animationName, sys::Bundle::main());
    view()->addSubview(label);
    view()->addSubview(animationView);
    labelOffset_ = labelOffset();
}

// Negative values lift the title above the centre.
double QuizGenerateViewController::labelOffset() {
    return isLandscape() ? -120 : -40;
}

void QuizGenerateViewController::viewWillTransitionToSize(sys::ui::Size size) {
    ViewController::viewWillTransitionToSize(size);
    // Only an iPad takes a new offset on rotation; a phone keeps the one read in viewDidLoad.
    if (isIPad()) {
        labelOffset_ = labelOffset();
        view()->setNeedsLayout();
    }
}

void QuizGenerateViewController::viewWillLayoutSubviews() {
    // In a 390 by 844 portrait phone view the title is 358 wide and centred at 422 - 40 = 382. If
    // its text needs a height of 80, it spans 342 to 422, and the 80-point animation starts at y
    // 502 and x 155. The lower bound of 0 keeps the width from going negative in views narrower
    // than 32.
    const auto bounds = view()->bounds();
    const double width = std::max(0.0, bounds.size.width - 32);
    const double height = label->sizeThatFits({width, 10'000}).height;
    const double centreY = bounds.midY() + labelOffset_;
    label->setFrame({{16, centreY - height / 2}, {width, height}});
    const double side = isIPad() ? 120 : 80;
    animationView->setFrame({{bounds.midX() - side / 2, centreY + height / 2 + 80}, {side, side}});
}

void QuizGenerateViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
    }
    // An appearance while a cycle runs joins it: the owner hears one report.
    if (cycle_) {
        return;
    }
    auto cycle = std::make_shared<Cycle>();
    // Stored before the request goes out. cycle_ is the lasting owner of the cycle, while the
    // callbacks hold weak pointers, so they find nothing once the screen is gone or the cycle has
    // reported.
    cycle_ = cycle;
    animationView->play();
    auto weakSelf = weakAs<QuizGenerateViewController>();
    std::weak_ptr<Cycle> weakCycle = cycle;
    cycle->minimumTime =
        sys::Timer::once(minimumDisplayTime, sys::mainLoop(), [weakSelf, weakCycle] {
            auto self = weakSelf.lock();
            auto running = weakCycle.lock();
            if (self && running) {
                running->waited = true;
                self->finishIfDone(running);
            }
        });
    createQuiz_(category.get(QuizServerCategory::id),
                [weakSelf, weakCycle](QuizManager::QuizResult result) {
                    // failures may come on the HTTP client's queue, after the screen's loop
                    sys::mainLoop().post([weakSelf, weakCycle, result = std::move(result)] {
                        auto self = weakSelf.lock();
                        auto running = weakCycle.lock();
                        if (!self || !running) {
                            return;
                        }
                        if (const auto* quiz = std::get_if<Quiz>(&result)) {
                            // a quiz without questions is no quiz: the owner shows its failure
                            if (!quiz->get(Quiz::questions).empty()) {
                                running->quiz = *quiz;
                            }
                        }
                        running->answered = true;
                        self->finishIfDone(running);
                    });
                });
}

void QuizGenerateViewController::finishIfDone(const std::shared_ptr<Cycle>& cycle) {
    // The first of the two events to end always stops here. The last test turns away a cycle that
    // is no longer the screen's current one.
    if (!cycle->waited || !cycle->answered || cycle_ != cycle) {
        return;
    }
    // Cleared before the handler runs, so isGenerating is already false there and a new appearance
    // can start a fresh cycle. The caller's own shared pointer keeps this cycle alive for the
    // lines below; passing cycle_ itself as the argument would leave the reference null here.
    cycle_.reset();
    if (eventHandler) {
        eventHandler(Action{std::move(cycle->quiz)});
    }
}

} // namespace velmora
