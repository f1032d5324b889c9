#include "Velmora/Onboarding/OnboardingPermissionScreens.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Counts the forward advances a screen reports.
class CountingDelegate : public OnboardingDelegate {
public:
    void advance(bool backwards) override { backwards ? ++backward : ++forward; }
    void show(int, bool) override {}
    int currentStage() const override { return 0; }
    int forward = 0;
    int backward = 0;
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

} // namespace
} // namespace velmora
