/*
 * Checks the controller, its view and the child-controller operations together, using the counter
 * view and its store as fixtures. Most tests start with a test main loop, which they drain by hand
 * where work is posted or animated, so that they can check the state both before and after it
 * runs. The view's `updates` list and the `received` and `log` vectors record what happened and in
 * which order.
 */
#include "libs/ui/FrittleSCA/ChildControllers.hpp"
#include "libs/ui/FrittleSCA/ContainerView.hpp"
#include "libs/ui/FrittleSCA/FrittleViewController.hpp"
#include "libs/ui/FrittleSCA/tests/CounterView.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace frittlesca {
namespace {

using namespace fixtures;
using Controller = FrittleViewController<CounterView>;

TEST(FrittleViewControllerTests, TheFirstUpdateRunsInViewDidLoadAndEveryStateArrives) {
    sys::TestMainLoop loop;
    std::vector<Action> received;
    auto controller = sys::ui::make<Controller>(counterStore(&received));
    EXPECT_FALSE(controller->hasStoreSubscription());
    // Reading the root view loads it, which runs `viewDidLoad` and subscribes. The current state
    // is published at once on this thread, so one update from none to count 0 is already recorded.
    auto view = controller->rootView();
    ASSERT_EQ(view->updates.size(), 1u);
    EXPECT_EQ(view->updates[0].first, std::nullopt);
    EXPECT_EQ(view->updates[0].second, Model{0});
    EXPECT_EQ(view->viewController(), controller);

    view->tap();
    controller->viewStore().send(Action::typed); // the same state again
    ASSERT_EQ(view->updates.size(), 3u);
    EXPECT_EQ(view->updates[1].second, Model{1});
    // The second send left the count at 1, and the view store's duplicate test never matches, so
    // an update with equal old and new models still arrives.
    EXPECT_EQ(view->updates[2].first, view->updates[2].second);

    // Empty text maps to no action, so of these two calls only "x" reaches the store. The log then
    // has three entries: the tap, the `typed` sent through the view store, and this one.
    view->typed("");
    view->typed("x");
    EXPECT_EQ(received, (std::vector<Action>{Action::tapped, Action::typed, Action::typed}));
}

TEST(FrittleViewControllerTests, StatesFromOtherThreadsArriveThroughTheMainQueue) {
    sys::TestMainLoop loop;
    auto store = counterStore();
    auto controller = sys::ui::make<Controller>(store);
    auto view = controller->rootView();
    // The state is published on the sending thread, so `followOnMainThread` posts it instead of
    // applying it. Joining the thread does not run the loop, which is why the count of updates
    // stays at 1 until `runUntilIdle`.
    std::thread sender([&] { store.send(Action::tapped); });
    sender.join();
    EXPECT_EQ(view->updates.size(), 1u);
    loop.runUntilIdle();
    ASSERT_EQ(view->updates.size(), 2u);
    EXPECT_EQ(view->updates[1].second, Model{1});
}

TEST(FrittleViewControllerTests, StateStoreModelsComeFromTheState) {
    sys::TestMainLoop loop;
    // Every action flips `visible` and keeps the count, so one tap turns {3, false} into {3, true}
    // and the model goes from none to count 3.
    sys::store::Store<Model::State, Action> states(
        Model::State{3, false},
        [](Model::State& state, const Action&) { state.visible = !state.visible; });
    auto controller = sys::ui::make<Controller>(states);
    auto view = controller->rootView();
    EXPECT_EQ(view->model(), std::nullopt);
    view->tap();
    EXPECT_EQ(view->model(), Model{3});
}

TEST(FrittleViewControllerTests, SendIsGuardedAndSendersOutliveNothing) {
    auto loose = sys::ui::make<CounterView>();
    // This read must come before the next check: the wrapper record is attached on first access,
    // and building the senders in `setup` does not touch it.
    EXPECT_EQ(loose->model(), std::nullopt);
    EXPECT_TRUE(loose->attachedValues().contains(&itemsWrapperKey));
    // In this style the death test runs in a freshly started process instead of a plain fork,
    // which is safer when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(loose->tap(),
                 "The view's send closure was used before the controller connected it");

    // The closure is copied because the member goes away with the view. Its weak pointer then
    // locks to null, so it returns before reaching `send()`, which would stop the program.
    std::function<void()> tap = loose->tap;
    loose.reset();
    tap(); // the view is gone: nothing happens
}

TEST(FrittleViewControllerTests, LifeCycleClosuresFollowTheSystemSteps) {
    sys::TestMainLoop loop;
    std::vector<std::string> log;
    auto controller = sys::ui::make<Controller>(
        counterStore(), [&](Controller&) { log.push_back("will appear"); },
        [&](Controller&) { log.push_back("did appear"); });
    auto window = sys::ui::make<sys::ui::Window>();
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    EXPECT_EQ(log, (std::vector<std::string>{"will appear", "did appear"}));
    // The application object is shared by the whole process, so the window is taken out before the
    // next test.
    sys::ui::Application::shared().removeAllWindows();
}

TEST(ChildControllerTests, AddTransitionAndRemove) {
    sys::TestMainLoop loop;
    auto parent = sys::ui::make<sys::ui::ViewController>();
    auto container = sys::ui::make<ContainerView>(sys::ui::Rect{{0, 0}, {200, 100}});
    parent->view()->addSubview(container);
    std::vector<std::string> log;
    auto first = sys::ui::make<Controller>(
        counterStore(), nullptr, nullptr,
        [&](Controller&) { log.push_back("first will disappear"); },
        [&](Controller&) { log.push_back("first did disappear"); });
    auto second = sys::ui::make<Controller>(counterStore());

    // Nothing to replace: nothing happens.
    bool completed = false;
    transition(*parent, second, *container, 0.3, 0, [&] { completed = true; });
    loop.runUntilIdle();
    EXPECT_FALSE(completed);
    // A plain view is now the last subview, so the container is not empty but the cast to a
    // Frittle view fails; `completed` must stay false here too.
    container->addSubview(sys::ui::make<sys::ui::View>());
    transition(*parent, second, *container, 0.3, 0, [&] { completed = true; });
    loop.runUntilIdle();
    EXPECT_FALSE(completed);
    container->subviews().back()->removeFromSuperview();

    add(*parent, first, *container);
    // `add` sets no frame; the container's layout pass gives the root view its bounds, 200 by 100.
    container->layoutIfNeeded();
    EXPECT_EQ(first->rootView()->frame(), container->bounds());
    EXPECT_EQ(first->parent(), parent);
    // The parent is in no window here, so the first controller's appearance is run by hand before
    // the transition makes it disappear.
    first->beginAppearanceTransition(true, false);
    first->endAppearanceTransition();

    transition(*parent, second, *container, 0.3, 0, [&] { completed = true; });
    // The disappearance begins inside the call itself but ends in the animation's callback, so the
    // second entry, the new parent and `completed` are checked only after the loop has run.
    EXPECT_EQ(log, (std::vector<std::string>{"first will disappear"}));
    loop.runUntilIdle();
    EXPECT_TRUE(completed);
    EXPECT_EQ(log, (std::vector<std::string>{"first will disappear", "first did disappear"}));
    EXPECT_EQ(second->parent(), parent);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(container->subviews().back(), second->rootView());

    removeFromContainer(*second);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_TRUE(container->subviews().empty());
    removeFromContainer(*second); // no parent: nothing
}

} // namespace
} // namespace frittlesca
