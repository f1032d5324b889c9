/*
 * Drives the onboarding coordinator through starts, resumes, skips, steps forward and back and the
 * finish, and checks what is shown, stored and reported. Each test builds a Harness whose closures
 * give the coordinator its step list, its screens and its completion report, with an in-memory
 * store behind it. A test then calls the coordinator and reads the results back from the current
 * screen, the stored stage, the finished flag and two counters. Work that may go through the main
 * loop is run with the harness's own loop before the results are read.
 */
#include "Velmora/Onboarding/Onboarding.hpp"
#include "Velmora/Onboarding/OnboardingCoordinator.hpp"
#include "Velmora/Shared/StoredFlag.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"

#include <gtest/gtest.h>
#include <set>

namespace velmora {
namespace {

// A step screen that remembers its step and counts its appearances.
class StepScreen : public sys::ui::ViewController, public Onboarding {
public:
    explicit StepScreen(OnboardingStep step)
        : step(step) {}
    void viewDidAppear(bool animated) override {
        sys::ui::ViewController::viewDidAppear(animated);
        ++appeared;
    }
    void viewDidDisappear(bool animated) override {
        sys::ui::ViewController::viewDidDisappear(animated);
        ++disappeared;
    }
    OnboardingStep step;
    int appeared = 0;
    int disappeared = 0;
};

// The coordinator's closures hold `this`, so a harness has to stay where it was built: a copied or
// moved one would leave them reading the old object.
struct Harness {
    explicit Harness(std::vector<OnboardingStep> steps, std::set<OnboardingStep> skipped = {},
                     std::optional<std::int64_t> stored = std::nullopt)
        : steps(std::move(steps))
        , skipped(std::move(skipped)) {
        // Stored before the coordinator is made, so that it finds the value however early it reads
        // it.
        if (stored) {
            defaults.set(*stored, OnboardingCoordinator::lastCompletedStageKey);
        }
        // The `this->` in the closures matters: the constructor parameters have the same names as
        // the members and have already been moved from.
        coordinator = std::make_shared<OnboardingCoordinator>(OnboardingEnvironment{
            defaults, "com.test", [this] { return this->steps; },
            [this](OnboardingStep step) -> std::shared_ptr<sys::ui::ViewController> {
                // A null screen is how the factory marks a step as skipped; the coordinator is
                // expected to go on to the next one.
                if (this->skipped.contains(step)) {
                    return nullptr;
                }
                return sys::ui::make<StepScreen>(step);
            },
            [this] { ++completedReports; }});
    }

    // Nothing when no controller is current, since the cast of a null pointer is null too.
    std::optional<OnboardingStep> shownStep() const {
        auto screen = std::dynamic_pointer_cast<StepScreen>(coordinator->currentViewController());
        return screen ? std::optional(screen->step) : std::nullopt;
    }
    // Call it only after a stage has been stored, as the stored object is dereferenced first; -1
    // stands for a value that does not read as an integer.
    std::int64_t storedStage() const {
        return defaults.object(OnboardingCoordinator::lastCompletedStageKey)
            ->as<std::int64_t>()
            .value_or(-1);
    }
    bool finishedFlag() const { return storedFlag(defaults, coordinator->finishedKey()); }

    // Declared first, so it exists before the coordinator and is destroyed after it.
    sys::TestMainLoop loop;
    std::vector<OnboardingStep> steps;
    std::set<OnboardingStep> skipped;
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    std::shared_ptr<OnboardingCoordinator> coordinator;
    std::shared_ptr<sys::ui::ViewController> presenter = sys::ui::make<sys::ui::ViewController>();
    // Raised by the callback a test passes to `start`, while `completedReports` is raised by the
    // environment's closure; the two are checked apart.
    int completions = 0;
    int completedReports = 0;
};

using Step = OnboardingStep;

// The stored number is the last completed stage, so a resume begins one after it: 1 stored shows
// index 2, the notifications step. Stage 0 is the exception and shows index 0 again. With 3
// stored, the last index of four, nothing is left to show and the onboarding finishes at once.
TEST(OnboardingCoordinator, StartsResumesSkipsAndFinishesByTheStoredStage) {
    const std::vector<Step> four{Step::solutionAnimationSlide1, Step::permissionCamera,
                                 Step::permissionNotifications, Step::idfa};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::set<Step> skipped;
        std::optional<std::int64_t> stored;
        std::optional<Step> firstShown;
        bool finishedAtOnce;
    };
    const std::vector<Case> cases{
        {"fresh start", four, {}, std::nullopt, Step::solutionAnimationSlide1, false},
        {"stage 0 stored restarts at 0", four, {}, 0, Step::solutionAnimationSlide1, false},
        {"stage 1 stored resumes at 2", four, {}, 1, Step::permissionNotifications, false},
        {"skipped steps are passed",
         four,
         {Step::solutionAnimationSlide1, Step::permissionCamera},
         std::nullopt,
         Step::permissionNotifications,
         false},
        {"last stage stored", four, {}, 3, std::nullopt, true},
        {"empty list", {}, {}, std::nullopt, std::nullopt, true},
        {"every step skipped",
         four,
         {Step::solutionAnimationSlide1, Step::permissionCamera, Step::permissionNotifications,
          Step::idfa},
         std::nullopt,
         std::nullopt,
         true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Harness harness(testCase.steps, testCase.skipped, testCase.stored);
        harness.coordinator->start(harness.presenter, [&harness] { ++harness.completions; });
        // Lets work posted by `start` run before the counters and the flag are read.
        harness.loop.runUntilIdle();
        EXPECT_EQ(harness.shownStep(), testCase.firstShown);
        EXPECT_EQ(harness.completions, testCase.finishedAtOnce ? 1 : 0);
        EXPECT_EQ(harness.finishedFlag(), testCase.finishedAtOnce);
        // Only the case with all four steps skipped gets in. The empty list also has equal sizes,
        // 0 and 0, but has no stage 3 to expect, hence the second condition.
        if (testCase.skipped.size() == testCase.steps.size() && !testCase.steps.empty()) {
            EXPECT_EQ(harness.storedStage(), 3) << "skipped steps count as completed";
            EXPECT_EQ(harness.completedReports, 1);
            EXPECT_TRUE(harness.coordinator->onboardingShownInCurrentSession());
        }
    }
}

// From index 0, one advance passes the skipped index 1 and lands on 2, with 1 stored because the
// skipped step counts as completed. Going back from 2 passes index 1 again and lands on 0. The
// loop is not run in between, so each move must take effect before `advance` returns.
TEST(OnboardingCoordinator, WalksForwardStoringProgressAndBackOverSkippedSteps) {
    Harness harness(
        {Step::solutionAnimationSlide1, Step::permissionCamera, Step::solutionAnimationSlide2},
        {Step::permissionCamera});
    harness.coordinator->start(harness.presenter, [&harness] { ++harness.completions; });
    harness.coordinator->advance(false);
    EXPECT_EQ(harness.shownStep(), Step::solutionAnimationSlide2);
    EXPECT_EQ(harness.storedStage(), 1);
    harness.coordinator->advance(true);
    EXPECT_EQ(harness.shownStep(), Step::solutionAnimationSlide1) << "back over the skipped step";
    EXPECT_EQ(harness.coordinator->currentStage(), 0);
    // There is nothing before stage 0, so going back from it stays there.
    harness.coordinator->advance(true);
    EXPECT_EQ(harness.coordinator->currentStage(), 0);
    // Jumps straight to the last index, so that the next advance ends the onboarding.
    harness.coordinator->show(2, false);
    harness.coordinator->advance(false);
    harness.loop.runUntilIdle();
    EXPECT_EQ(harness.completions, 1);
    EXPECT_EQ(harness.completedReports, 1);
    EXPECT_TRUE(harness.finishedFlag());
    EXPECT_FALSE(harness.coordinator->currentViewController());
}

// The tracking step asks its question when it appears, so a step shown over the main screen
// must appear as the platform tells a child whose view enters the window.
TEST(OnboardingCoordinator, StepsOverAShownScreenAppearAndDisappearInTurn) {
    using namespace std::chrono_literals;
    // The presenter is already in a visible window when the onboarding starts; otherwise the first
    // step's appearance would not be tested over a shown screen.
    Harness harness({Step::solutionAnimationSlide1, Step::solutionAnimationSlide2});
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    window->setRootViewController(harness.presenter);
    window->makeKeyAndVisible();
    harness.coordinator->start(harness.presenter, [] {});
    const auto screen = [&] {
        return std::dynamic_pointer_cast<StepScreen>(harness.coordinator->currentViewController());
    };
    // Held by the test, so the counters can still be read after the coordinator has let the screen
    // go.
    const auto first = screen();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->appeared, 1);
    harness.coordinator->advance(false);
    // Gives a timed transition a second to end before the counts are compared.
    harness.loop.advance(1s);
    const auto second = screen();
    ASSERT_NE(second, first);
    EXPECT_EQ(first->disappeared, 1);
    EXPECT_EQ(second->appeared, 1);
    harness.coordinator->advance(false);
    harness.loop.advance(1s);
    EXPECT_EQ(second->disappeared, 1) << "the last step leaves with the onboarding";
    EXPECT_EQ(second->appeared, 1);
    // The application object is shared, so a window left in it would still be there for the next
    // test.
    sys::ui::Application::shared().removeAllWindows();
}

// Answered without calling `start`, from the step list and the stored stage. With 1 stored the
// next index is 2: notifications at index 3 still lie ahead, while at index 1 they are already
// done. A list without that step gives false.
TEST(OnboardingCoordinator, KnowsWhetherTheNotificationStepLiesAhead) {
    struct Case {
        std::vector<Step> steps;
        std::int64_t stored;
        bool willAsk;
    };
    const std::vector<Case> cases{
        {{Step::idfa, Step::permissionCamera, Step::solutionAnimationSlide1,
          Step::permissionNotifications},
         1,
         true},
        {{Step::idfa, Step::permissionNotifications, Step::permissionCamera}, 1, false},
        {{Step::idfa, Step::permissionCamera}, 0, false},
    };
    for (const auto& testCase : cases) {
        Harness harness(testCase.steps, {}, testCase.stored);
        EXPECT_EQ(harness.coordinator->willAskNotificationPermission(), testCase.willAsk);
    }
}

} // namespace
} // namespace velmora
