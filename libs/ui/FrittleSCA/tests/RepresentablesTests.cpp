/*
 * Checks how the two bridges put a view and a view controller into a declarative screen, by
 * driving a window and reading what CounterView recorded. show builds a screen around the bridge
 * and pumps the test loop; buildAgain taps a button that changes the state the host observes, so
 * the same bridge is built a second time. The tests then compare objects and model updates from
 * before and after, which tells a kept view from one made anew. TearDown removes the windows from
 * the shared application, so that none reaches the next test.
 */
#include "libs/ui/FrittleSCA/FrittleViewController.hpp"
#include "libs/ui/FrittleSCA/FrittleViewRepresentable.hpp"
#include "libs/ui/FrittleSCA/tests/CounterView.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/declarative/HostingController.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace frittlesca {
namespace {

using namespace fixtures;
using sys::ui::declarative::HostingController;
using sys::ui::declarative::State;
using V = sys::ui::declarative::ViewValue;
using StateStore = sys::store::Store<Model::State, Action>;
using Controller = FrittleViewController<CounterView>;

// Adds nothing to its base, so only a dynamic cast tells which class a representable makes.
class SubController : public Controller {
public:
    using Controller::Controller;
};

// A screen of `bridge` and a button that builds the screen again.
class RepresentablesTests : public ::testing::Test {
protected:
    void show(std::function<V()> bridge) {
        // The lambda takes its own copy of `builds` rather than `this`; a tap raises the value
        // through that copy, and the host, told to observe the same state, builds the content
        // again.
        auto host = sys::ui::make<HostingController>([bridge, builds = builds] {
            return V::vstack({bridge().accessibilityIdentifier("bridge"),
                              V::button("Again", [builds] { builds.set(builds.get() + 1); })});
        });
        host->observe(builds);
        this->host = host;
        window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {300, 500}});
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        sys::ui::testing::pump();
    }
    void buildAgain() {
        // A failed ASSERT leaves only this helper, so the calling test goes on with its next line.
        ASSERT_TRUE(sys::ui::testing::tap(*sys::ui::testing::findViewWithText(window, "Again")));
        sys::ui::testing::pump();
    }
    void TearDown() override { sys::ui::Application::shared().removeAllWindows(); }

    sys::TestMainLoop loop;
    State<int> builds{0};
    std::shared_ptr<HostingController> host;
    std::shared_ptr<sys::ui::Window> window;
};

TEST_F(RepresentablesTests, AViewBridgeSetsTheModelAfterMakingAtEveryBuildAndWithEveryState) {
    std::vector<Action> received;
    const FrittleViewRepresentable<CounterView> bridge(counterStore(&received));
    show([bridge] { return bridge.body(); });
    auto view = sys::ui::testing::find<CounterView>(window, "bridge");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->updates.size(), 1u) << "set once after making";
    EXPECT_EQ(view->updates[0].first, std::nullopt);
    EXPECT_EQ(view->updates[0].second, Model{0});
    EXPECT_EQ(view->viewController(), nullptr);

    view->tap();
    EXPECT_EQ(received, (std::vector<Action>{Action::tapped}));
    ASSERT_EQ(view->updates.size(), 2u);
    EXPECT_EQ(view->updates[1].second, Model{1});

    buildAgain();
    EXPECT_EQ(sys::ui::testing::find<CounterView>(window, "bridge"), view) << "kept";
    ASSERT_EQ(view->updates.size(), 3u);
    // A build without a state change still sets the model: the previous and the new value are
    // equal.
    EXPECT_EQ(view->updates[2].first, view->updates[2].second);

    // From a store of states: a state without a model shows none.
    const FrittleViewRepresentable<CounterView> hidden(StateStore(
        Model::State{3, false}, [](Model::State& state, const Action&) { state.visible = true; }));
    sys::ui::Application::shared().removeAllWindows();
    show([hidden] { return hidden.body(); });
    auto shown = sys::ui::testing::find<CounterView>(window, "bridge");
    EXPECT_EQ(shown->model(), std::nullopt);
    // The reducer only turns `visible` on, so the 3 that was there all along comes out as
    // Model{3}.
    shown->tap();
    EXPECT_EQ(shown->model(), Model{3});
}

TEST_F(RepresentablesTests, AControllerBridgeMakesItsClassOnceAsAChildOfTheScreen) {
    const StateStore states(Model::State{3, true}, [](Model::State&, const Action&) {});
    const FrittleViewControllerRepresentable base = Controller::representable(states);
    const FrittleViewControllerRepresentable sub = Controller::representable<SubController>(states);
    EXPECT_EQ(std::dynamic_pointer_cast<SubController>(base.instantiateVC()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<SubController>(sub.instantiateVC()), nullptr);

    int made = 0;
    std::shared_ptr<sys::ui::ViewController> last;
    // Captures by reference, so it may run only while this test's locals live. The direct
    // instantiateVC calls above go past it and leave `made` at 0.
    const FrittleViewControllerRepresentable counted{[&] {
        ++made;
        last = sub.instantiateVC();
        return last;
    }};
    show([counted] { return counted.body(); });
    buildAgain();
    // Two builds, one creation: the second build keeps the controller.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(last->parent(), host);
    auto view = sys::ui::testing::find<CounterView>(window, "bridge");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, std::dynamic_pointer_cast<SubController>(last)->rootView());
    EXPECT_EQ(view->model(), Model{3});
}

} // namespace
} // namespace frittlesca
