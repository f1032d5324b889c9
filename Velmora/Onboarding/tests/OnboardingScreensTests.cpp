/*
 * Checks the onboarding's screens without the coordinator: the tracking question, the camera and
 * notifications pages and the animated slides. A counting delegate takes the coordinator's place
 * and records what a screen asks for. Most tests put the screen in a window, lay it out, then send
 * touches or move the test loop on and read frames, images and counts. The device, the step list
 * and the repeat setting reach a slide through closures, which have to be set before it is shown.
 */
#include "Velmora/Onboarding/OnboardingAnimationViewController.hpp"
#include "Velmora/Onboarding/OnboardingPermissionScreens.hpp"
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Promise.hpp"
#include "system/ui/AlertController.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Counts the advances a screen reports and the stages it asks to show.
class CountingDelegate : public OnboardingDelegate {
public:
    void advance(bool backwards) override { backwards ? ++backward : ++forward; }
    void show(int stage, bool) override { shown.push_back(stage); }
    // Answers with whatever the test has put in `stage`. `advance` and `show` only record and do
    // not move it, so a test that needs another stage sets it by hand.
    int currentStage() const override { return stage; }
    int forward = 0;
    int backward = 0;
    int stage = 0;
    std::vector<int> shown;
};

using Status = torvusertracking::AuthorizationStatus;

// The status is taken by value, so the coroutine keeps its own copy for as long as it lives.
sys::Task<Status> answer(Status status) {
    co_return status;
}

// Each of the four statuses moves the onboarding on exactly once, but `notDetermined` leaves no
// mark under the "asked" key: the user has not decided yet, so the question can be put again.
TEST(IDFAViewController, EveryAnswerMovesOnAndADecidedOneIsRemembered) {
    for (const auto status :
         {Status::notDetermined, Status::restricted, Status::denied, Status::authorized}) {
        sys::TestMainLoop loop;
        auto defaults = sys::UserDefaults::inMemory();
        auto receiver = std::make_shared<CountingDelegate>();
        auto screen = sys::ui::make<IDFAViewController>([status] { return answer(status); },
                                                        defaults, "asked");
        screen->delegate = receiver;
        // There is no window here to load the view and report the appearance, so the test does
        // both by hand, in the platform's order.
        screen->view();
        screen->viewDidAppear(false);
        loop.runUntilIdle();
        EXPECT_EQ(receiver->forward, 1) << static_cast<int>(status);
        EXPECT_EQ(defaults.object("asked").has_value(), status != Status::notDetermined);
    }
}

// The question the system asks over the app for tracking, drawn as the platform draws it: it
// answers with the button a finger chooses.
sys::Task<Status> askAsTheSystemDoes(std::weak_ptr<sys::ui::ViewController> over) {
    // Both button handlers carry a copy of the promise and the coroutine waits on the original;
    // this relies on the copies sharing one result, so that either button ends the wait.
    sys::Promise<Status> chosen;
    auto question = sys::ui::make<sys::ui::AlertController>(
        "Allow \u201cArdeno\u201d to track your activity across other companies\u2019 apps and "
        "websites?",
        "Your data will be used to show you ads that fit what you like.",
        sys::ui::AlertControllerStyle::alert);
    question->addAction(sys::ui::make<sys::ui::AlertAction>(
        "Ask App Not to Track", sys::ui::AlertActionStyle::defaultStyle,
        [chosen](sys::ui::AlertAction&) mutable { chosen.resolve(Status::denied); }));
    question->addAction(sys::ui::make<sys::ui::AlertAction>(
        "Allow", sys::ui::AlertActionStyle::defaultStyle,
        [chosen](sys::ui::AlertAction&) mutable { chosen.resolve(Status::authorized); }));
    // The screen is held weakly, so the coroutine waiting for an answer does not keep alive the
    // screen that started it.
    if (auto screen = over.lock()) {
        screen->present(question, true);
    }
    co_return co_await chosen;
}

// While the system's question is open (nobody has answered yet) the step shows the onboarding's
// background over the whole screen, under the question; the answer then moves the onboarding on.
TEST(IDFAViewController, ShowsTheBackgroundUnderTheSystemsQuestion) {
    sys::ui::PangoTextEngine::install();
    sys::TestMainLoop loop;
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
    auto receiver = std::make_shared<CountingDelegate>();
    auto defaults = sys::UserDefaults::inMemory();
    // The closure needs the screen, which does not exist until the closure has been passed to it.
    // So an empty weak pointer is captured by reference and filled in right after, before the
    // window shows the screen and the question is asked.
    std::weak_ptr<sys::ui::ViewController> asking;
    auto screen = sys::ui::make<IDFAViewController>(
        [&asking] { return askAsTheSystemDoes(asking); }, defaults, "asked");
    asking = screen;
    screen->delegate = receiver;
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // Returns although the question is still open: the coroutine is suspended on the promise and
    // leaves no work in the loop.
    loop.runUntilIdle();
    window->layoutIfNeeded();
    const auto& background = screen->backgroundImageView();
    ASSERT_TRUE(background.image());
    // Compared in the window's coordinates, so the background must also reach under the safe area
    // insets of 47 at the top and 34 at the bottom.
    EXPECT_EQ(background.convert(background.bounds(), window.get()), window->bounds());
    EXPECT_EQ(receiver->forward, 0) << "no answer yet";
    ASSERT_TRUE(sys::ui::testing::presentedAlert(*window));
    testing::savePicture(*window, "onboarding-tracking.png");

    // The alert is answered as a user would do it, by a tap on the button found by its title; its
    // handler resolves the promise with `authorized`.
    const auto allow = sys::ui::testing::findViewWithText(window, "Allow");
    ASSERT_TRUE(allow);
    ASSERT_TRUE(sys::ui::testing::tap(*allow));
    // Lets the resumed coroutine carry the answer back to the screen, which then stores it and
    // tells the delegate.
    loop.runUntilIdle();
    EXPECT_EQ(receiver->forward, 1);
    EXPECT_TRUE(defaults.object("asked").has_value());
    sys::ui::Application::shared().removeAllWindows();
}

TEST(OnboardingCameraPermissionVC, ShowsTheCameraIconAboveItsTexts) {
    sys::TestMainLoop loop;
    auto screen = sys::ui::make<OnboardingCameraPermissionVC>();
    // Asking for the view loads it, which is enough here: the icon and the texts can be read
    // without a window.
    screen->view();
    const auto icon = screen->baseView().imageViewIcon->image();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), (sys::ui::Size{96, 96})) << "the icon view's size";
    EXPECT_EQ(screen->baseView().labelTitle->text(), "Access to Camera is required");
}

// The notifications step fills its page: its picture under the product name, the texts below
// it, and no empty half between them and the button.
TEST(OnboardingPushNotificationsPermisionVC, ThePictureAndTextsFillThePageAboveTheButton) {
    sys::TestMainLoop loop;
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
    auto screen = sys::ui::make<OnboardingPushNotificationsPermisionVC>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    const auto& page = screen->baseView();
    ASSERT_TRUE(page.imageViewIcon->image());
    const auto icon = page.imageViewIcon->frame();
    EXPECT_EQ(icon.size, page.imageViewIcon->image()->size()) << "the picture at its size";
    // Half of the window's width of 390. The vertical checks below go down the page: the icon
    // starts its own constant below the top inset of 47, and the title follows 32 points under the
    // icon.
    EXPECT_EQ(icon.midX(), 195);
    EXPECT_EQ(icon.minY(), 47 + page.imageTopConstraint);
    EXPECT_EQ(page.labelTitle->frame().minY(), icon.maxY() + 32);
    // The free space between the last text and the button has to lie between 24 points and a
    // quarter of the window's height, 844 / 4 = 211.
    const double gap = page.button->frame().minY() - page.labelComment->frame().maxY();
    EXPECT_GT(gap, 24) << "the texts clear of the button";
    EXPECT_LT(gap, 844 / 4.0) << "no empty middle";
    sys::ui::Application::shared().removeAllWindows();
}

// A stroke to the left calls `advance`, whereas a stroke to the right asks `show` for the stage
// before the current one. On stage 0 there is none and nothing is recorded; on stage 2 the request
// is for 2 - 1 = 1.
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
    // Set by hand, as the delegate does not follow the swipes.
    receiver->stage = 2;
    ASSERT_TRUE(sys::ui::testing::pan(*screen->view(), {120, 0}));
    EXPECT_EQ(receiver->shown, std::vector<int>{1});
    ASSERT_TRUE(sys::ui::testing::pan(*screen->view(), {0, 120}));
    EXPECT_EQ(receiver->forward, 1) << "a stroke downwards is no swipe";
    EXPECT_EQ(receiver->shown.size(), 1u);
    sys::ui::Application::shared().removeAllWindows();
}

using Slide = OnboardingAnimationViewController;
using sys::ui::DeviceOrientation;

// A slide shown in a window of `size`, with the given configuration and device.
struct ShownSlide {
    std::shared_ptr<sys::ui::Window> window;
    std::shared_ptr<Slide> screen;

    // The closures are set before the window takes the screen, because the page is built from them
    // when it is shown. The list repeats one step, since these tests depend only on its length.
    // Layout comes last so that frames can be read as soon as this returns.
    template <class Screen>
    static ShownSlide make(sys::ui::Size size, std::size_t steps, bool repeat,
                           std::function<Slide::DeviceClass()> device) {
        ShownSlide shown{sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, size}),
                         sys::ui::make<Screen>()};
        shown.screen->onboardingSteps = [steps] {
            return std::vector<OnboardingStep>(steps, OnboardingStep::solutionAnimationSlide1);
        };
        shown.screen->repeatAnimation = [repeat] { return repeat; };
        shown.screen->deviceClass = std::move(device);
        shown.window->setRootViewController(shown.screen);
        shown.window->makeKeyAndVisible();
        shown.window->layoutIfNeeded();
        return shown;
    }
    // Clears the shared application at the end of each case, so that windows do not pile up from
    // one pass of a loop to the next.
    ~ShownSlide() { sys::ui::Application::shared().removeAllWindows(); }
};

// The default value counts as a phone, like the first case of the table below.
Slide::DeviceClass phone() {
    return {};
}

TEST(OnboardingSlides, ShowTheBackgroundAndTheAnimationForTheDeviceClass) {
    using Phone = Slide::DeviceClass;
    // The expected names show the rule: an iPad adds "_iPad", and landscape adds "_land" to that,
    // while face up counts as portrait and a phone keeps the plain name even in landscape. The
    // frames follow from margins. The iPhone 5 case has 25 on each side, so 320 x 568 becomes 270
    // x 518. On an iPad in landscape the first slide leaves 50 above and below, 820 - 100 = 720,
    // and the second 90, 820 - 180 = 640.
    const struct {
        const char* label;
        Phone device;
        bool secondSlide;
        sys::ui::Size window;
        std::string name;
        sys::ui::Size animationSize; // tells the variant loaded apart
        sys::ui::Rect frame;
    } cases[] = {
        {"phone",
         {},
         false,
         {390, 844},
         "onboardingTutorialAnimationSlide1",
         {300, 400},
         {{0, 0}, {390, 844}}},
        {"iPhone 5 in landscape",
         {false, true, DeviceOrientation::landscapeLeft},
         false,
         {320, 568},
         "onboardingTutorialAnimationSlide1",
         {300, 400},
         {{25, 25}, {270, 518}}},
        {"iPad portrait",
         {true, false, DeviceOrientation::portrait},
         false,
         {820, 1180},
         "onboardingTutorialAnimationSlide1_iPad",
         {600, 700},
         {{0, 0}, {820, 1180}}},
        {"iPad landscape",
         {true, false, DeviceOrientation::landscapeRight},
         false,
         {1180, 820},
         "onboardingTutorialAnimationSlide1_iPad_land",
         {800, 450},
         {{0, 50}, {1180, 720}}},
        {"iPad landscape, second slide",
         {true, false, DeviceOrientation::landscapeLeft},
         true,
         {1180, 820},
         "onboardingTutorialAnimationSlide2_iPad_land",
         {800, 450},
         {{0, 90}, {1180, 640}}},
        {"iPad face up",
         {true, false, DeviceOrientation::faceUp},
         true,
         {820, 1180},
         "onboardingTutorialAnimationSlide2_iPad",
         {600, 700},
         {{0, 0}, {820, 1180}}},
    };
    for (const auto& c : cases) {
        // Declared before the slide, so it is destroyed after it and outlives whatever the
        // animation has scheduled.
        sys::TestMainLoop loop;
        const auto device = [d = c.device] { return d; };
        const auto shown =
            c.secondSlide
                ? ShownSlide::make<OnboardingSlide2ViewController>(c.window, 3, false, device)
                : ShownSlide::make<OnboardingSlide1ViewController>(c.window, 3, false, device);
        auto& screen = *shown.screen;
        // Checks the name rule alone; the size compared further down shows that the matching
        // variant was really loaded.
        EXPECT_EQ(Slide::animationResourceName(screen.animationName(), c.device), c.name)
            << c.label;
        // Later subviews are drawn over earlier ones, so the background has to be at index 0 and
        // the animation at index 1.
        const auto& subviews = screen.view()->subviews();
        ASSERT_GE(subviews.size(), 2u);
        const auto background = std::dynamic_pointer_cast<sys::ui::ImageView>(subviews[0]);
        ASSERT_TRUE(background && background->image()) << c.label << ": the background first";
        EXPECT_EQ(subviews[1], screen.animationView()) << c.label;
        ASSERT_TRUE(screen.animationView()->animation()) << c.label;
        EXPECT_EQ(screen.animationView()->animation()->size(), c.animationSize) << c.label;
        EXPECT_EQ(screen.animationView()->frame(), c.frame) << c.label;
        EXPECT_TRUE(screen.animationView()->isPlaying()) << c.label;
    }
}

TEST(OnboardingSlides, TheAnimationLoopsOnlyWhenConfiguredAndWhileThePageLives) {
    for (const bool repeat : {false, true}) {
        sys::TestMainLoop loop;
        auto shown = ShownSlide::make<OnboardingSlide2ViewController>({390, 844}, 3, repeat, phone);
        const auto animation = shown.screen->animationView();
        const double duration = animation->animation()->duration();
        // Runs for two and a half durations, given in milliseconds. An animation of 2 s, for
        // example, gets 5000 ms: repeating, it is 1 s into its third pass; otherwise it has
        // stopped at 2 s. The cast drops fractions of a millisecond, so the exact comparison below
        // needs a duration that gives a whole number here.
        loop.advance(std::chrono::milliseconds(static_cast<int>(duration * 2500)));
        EXPECT_EQ(animation->isPlaying(), repeat) << repeat;
        EXPECT_DOUBLE_EQ(animation->currentTime(), repeat ? duration / 2 : duration) << repeat;

        // All owners known to the test are released: the application's window list, the window and
        // the screen. The test still holds the animation view, so a strong reference from that
        // view back to the page would show up here.
        std::weak_ptr<Slide> weakScreen = shown.screen;
        sys::ui::Application::shared().removeAllWindows();
        shown.window.reset();
        shown.screen.reset();
        EXPECT_TRUE(weakScreen.expired()) << "the loop keeps no page alive";
        // Moves time on with the page gone, so that a tick still scheduled would run now and must
        // cope with that.
        loop.advance(std::chrono::seconds(10));
    }
}

// The window keeps its size of 820 x 1180 and only the device's orientation changes, so a new
// animation can only come from the turn itself.
TEST(OnboardingSlides, ATabletTurnRemakesTheAnimationForTheNewOrientation) {
    sys::TestMainLoop loop;
    auto& device = sys::ui::Device::current();
    device.setOrientation(DeviceOrientation::portrait);
    for (const bool isIPad : {true, false}) {
        // The orientation is read at each call, so the slide sees the new one when it asks again
        // after the turn.
        const auto shown = ShownSlide::make<OnboardingSlide1ViewController>(
            {820, 1180}, 3, true,
            [isIPad, &device] { return Slide::DeviceClass{isIPad, false, device.orientation()}; });
        const auto before = shown.screen->animationView();
        device.setOrientation(DeviceOrientation::landscapeLeft);
        shown.window->layoutIfNeeded();
        const auto after = shown.screen->animationView();
        if (isIPad) {
            ASSERT_NE(after, before);
            // The old view must leave the page, or two animations would lie on top of each other.
            EXPECT_EQ(before->superview(), nullptr);
            EXPECT_EQ(shown.screen->view()->subviews()[1], after) << "above the background";
            EXPECT_EQ(after->animation()->size(), (sys::ui::Size{800, 450}));
            // The landscape margins of 50 above and below apply to the unchanged window: 1180 -
            // 100 = 1080.
            EXPECT_EQ(after->frame(), (sys::ui::Rect{{0, 50}, {820, 1080}}));
            EXPECT_TRUE(after->isPlaying());
        } else {
            EXPECT_EQ(after, before) << "a phone keeps its animation";
        }
        // The device is shared by both passes and by other tests, so it is turned back to
        // portrait.
        device.setOrientation(DeviceOrientation::portrait);
    }
}

// The dots are the number of steps, at most 3, so 5 steps give 3. The current dot is the slide's
// index held to the last dot: the second slide wants 1, gets it with 2 or 3 steps and falls back
// to 0 with a single one. No steps give no dots and a current page of 0, not -1.
TEST(OnboardingSlides, ThePageIndicatorShowsAtMostThreeDotsAndCapsTheCurrentOne) {
    const struct {
        std::size_t steps;
        bool secondSlide;
        long pages;
        long current;
    } cases[] = {{1, false, 1, 0}, {1, true, 1, 0},  {2, true, 2, 1},
                 {3, true, 3, 1},  {5, false, 3, 0}, {0, true, 0, 0}};
    for (const auto& c : cases) {
        sys::TestMainLoop loop;
        const auto shown = c.secondSlide ? ShownSlide::make<OnboardingSlide2ViewController>(
                                               {390, 844}, c.steps, false, phone)
                                         : ShownSlide::make<OnboardingSlide1ViewController>(
                                               {390, 844}, c.steps, false, phone);
        EXPECT_EQ(shown.screen->pageControl()->numberOfPages(), c.pages) << c.steps;
        EXPECT_EQ(shown.screen->pageControl()->currentPage(), c.current) << c.steps;
    }
}

// The base class is shown directly, and it has no animation to load. The animation view and the
// continue button must be there all the same. Repeating is on, so the five seconds at the end also
// cover a loop with nothing to play.
TEST(OnboardingSlides, APageWithoutItsAnimationIsStillBuilt) {
    sys::TestMainLoop loop;
    const auto shown = ShownSlide::make<Slide>({390, 844}, 3, true, phone);
    EXPECT_FALSE(shown.screen->animationView()->animation());
    EXPECT_TRUE(sys::ui::testing::findView(shown.window, Slide::continueIdentifier));
    loop.advance(std::chrono::seconds(5));
}

} // namespace
} // namespace velmora
