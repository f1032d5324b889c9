/*
 * Checks how an ordinary view or view controller lives inside a declarative tree. One closure
 * makes the hosted view and another updates it, and the test records both: the view is made once
 * and kept, while the update runs again with the next build. A hosted controller is a child of the
 * host while the tree contains it, is detached when the tree drops it, and is made anew when it
 * returns.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/declarative/HostingController.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace sys::ui::declarative {
namespace {

using namespace sys::ui::testing;
using V = ViewValue;

class CountingController : public ViewController {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        // Stays at 1 as long as the same controller and its view are kept across builds.
        ++loads;
        view()->setAccessibilityIdentifier("child");
    }
    int loads = 0;
};

TEST(HostedViewsTests, HostedViewsAreMadeOnceUpdatedEveryBuildAndControllersAreChildrenWhileShown) {
    sys::TestMainLoop loop;
    State<int> count(0);
    State<bool> showsController(true);
    int viewsMade = 0;
    std::vector<int> updates;
    std::vector<std::shared_ptr<CountingController>> controllers;
    // The states are captured by copy, yet a set() on one copy is seen through the others; the
    // counters are captured by reference so the test can read them.
    auto host = make<HostingController>([&, count, showsController] {
        std::vector<V> rows{
            V::hostedView(
                [&viewsMade] {
                    ++viewsMade;
                    auto label = make<Label>();
                    label->setAccessibilityIdentifier("hosted");
                    return label;
                },
                [&updates, count](View& view) {
                    // The cast holds because the closure above makes a Label.
                    static_cast<Label&>(view).setText("Count " + std::to_string(count.get()));
                    updates.push_back(count.get());
                })
                .frame({.height = 40}),
            V::button("More", [count] { count.set(count.get() + 1); }),
        };
        if (showsController.get()) {
            rows.push_back(V::hostedController([&controllers] {
                controllers.push_back(make<CountingController>());
                return controllers.back();
            }));
        }
        return V::vstack(std::move(rows), 0);
    });
    host->observe(count);
    host->observe(showsController);
    auto window = make<Window>(Rect{{0, 0}, {300, 500}});
    window->setWindowSafeAreaInsets(EdgeInsets{});
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    pump();

    const std::shared_ptr<View> hosted = findView(window, "hosted");
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(shownText(*hosted), "Count 0");
    // The width comes from the 300-wide window, the height from frame().
    EXPECT_EQ(hosted->convert(hosted->bounds(), window.get()).size, (Size{300, 40}))
        << "it fills the width it is offered";
    ASSERT_EQ(controllers.size(), 1u);
    EXPECT_EQ(controllers[0]->parent(), host);
    EXPECT_EQ(findView(window, "child"), controllers[0]->view());

    ASSERT_TRUE(tap(*findViewWithText(window, "More")));
    pump();
    EXPECT_EQ(findView(window, "hosted"), hosted) << "the same view, kept";
    EXPECT_EQ(shownText(*hosted), "Count 1");
    EXPECT_EQ(viewsMade, 1);
    // 0 from the first build, 1 from the build after the tap.
    EXPECT_EQ(updates, (std::vector<int>{0, 1}));
    EXPECT_EQ(controllers.size(), 1u);
    EXPECT_EQ(controllers[0]->loads, 1);

    showsController.set(false);
    pump();
    // The vector still owns the removed controller, so it can be examined after the host has let
    // go.
    EXPECT_EQ(controllers[0]->parent(), nullptr);
    EXPECT_EQ(controllers[0]->view()->superview(), nullptr);
    EXPECT_EQ(findView(window, "child"), nullptr);
    showsController.set(true);
    pump();
    EXPECT_EQ(controllers.size(), 2u) << "shown again, made again";
    Application::shared().removeAllWindows();
}

} // namespace
} // namespace sys::ui::declarative
