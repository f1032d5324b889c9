#include "Velmora/Onboarding/OnboardingAnimationViewController.hpp"
#include "Velmora/Onboarding/OnboardingPermissionScreens.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Counts the advances a screen reports and the stages it asks to show.
class CountingDelegate : public OnboardingDelegate {
public:
    void advance(bool backwards) override { backwards ? ++backward : ++forward; }
    void show(int stage, bool) override { shown.push_back(stage); }
    int currentStage() const override { return stage; }
    int forward = 0;
    int backward = 0;
    int stage = 0;
    std::vector<int> shown;
};

using Status = torvusertracking::AuthorizationStatus;

sys::Task<Status> answer(Status status) {
    co_return status;
}

TEST(IDFAViewController, EveryAnswerMovesOnAndADecidedOneIsRemembered) {
    for (const auto status :
         {Status::notDetermined, Status::restricted, Status::denied, Status::authorized}) {
        sys::TestMainLoop loop;
        auto defaults = sys::UserDefaults::inMemory();
        auto receiver = std::make_shared<CountingDelegate>();
        auto screen = sys::ui::make<IDFAViewController>([status] { return answer(status); },
                                                        defaults, "asked");
        screen->delegate = receiver;
        screen->view();
        screen->viewDidAppear(false);
        loop.runUntilIdle();
        EXPECT_EQ(receiver->forward, 1) << static_cast<int>(status);
        EXPECT_EQ(defaults.object("asked").has_value(), status != Status::notDetermined);
    }
}

TEST(OnboardingSlides, ALeftSwipeGoesOnAndARightSwipeGoesBackUnlessOnTheFirstStage) {
    sys::TestMainLoop loop;
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    auto screen = sys::ui::make<OnboardingSlide2ViewController>();
    auto receiver = std::make_shared<CountingDelegate>();
    screen->delegate = receiver;
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    ASSERT_TRUE(sys::ui::testing::pan(*screen->view(), {-120, 0}));
    EXPECT_EQ(receiver->forward, 1);
    ASSERT_TRUE(sys::ui::testing::pan(*screen->view(), {120, 0}));
    EXPECT_TRUE(receiver->shown.empty()) << "no stage before the first";
    receiver->stage = 2;
    ASSERT_TRUE(sys::ui::testing::pan(*screen->view(), {120, 0}));
    EXPECT_EQ(receiver->shown, std::vector<int>{1});
    ASSERT_TRUE(sys::ui::testing::pan(*screen->view(), {0, 120}));
    EXPECT_EQ(receiver->forward, 1) << "a stroke downwards is no swipe";
    EXPECT_EQ(receiver->shown.size(), 1u);
    sys::ui::Application::shared().removeAllWindows();
}

} // namespace
} // namespace velmora
