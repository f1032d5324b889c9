// Stands for the platform's hosting controller: shows a declarative screen. It builds views from
// the body's value tree, lays them out in its view's safe area, and builds them again on the
// main loop after any observed state or object, or any observable environment object the screen
// read, says it will change (several changes in one turn rebuild once). Alerts of the tree are
// presented from it; on-appear actions run once per appearance; each build subscribes the tree's
// on-receive actions anew and ends the subscriptions of the build before. What the views set for
// the navigation bar goes into this controller's navigation item. Main thread only.
#pragma once

#include "system/publishers/Cancellable.hpp"
#include "system/publishers/PassthroughSubject.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/declarative/AlertPresenter.hpp"
#include "system/ui/declarative/AppearActions.hpp"
#include "system/ui/declarative/Environment.hpp"
#include "system/ui/declarative/HostedViews.hpp"
#include "system/ui/declarative/NavigationBarState.hpp"
#include "system/ui/declarative/ObservableObject.hpp"
#include "system/ui/declarative/ReceiverSubscriptions.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sys::ui::declarative {

struct ViewNode;

class HostingController : public ViewController {
public:
    using Body = std::function<ViewValue()>;

    explicit HostingController(Body body);
    ~HostingController() override;

    // Builds the screen again after `object` (a state's observable, an observable object, or an
    // environment object shared by several screens) sends its will-change signal.
    void observe(ObservableObject& object);
    template <class T>
    void observe(const State<T>& state) {
        observe(state.observable());
    }

    // Builds the screen from the body now.
    void update();
    // Pushes a screen built by `body` onto the navigation controller this one is in; the pushed
    // screen is built again whenever this one is, and inherits this screen's environment with the
    // objects its root view places.
    void pushScreen(Body body, const std::string& title);
    // How many times the screen was built.
    std::size_t updateCount() const { return updates_; }

    void loadView() override;

private:
    friend class Environment;

    struct Followed {
        std::shared_ptr<void> object; // kept, so that its address names only it while followed
        sys::publishers::Cancellable subscription;
    };

    // Builds the screen again after `object`, which a view of it read, sends will-change.
    void follow(const EnvironmentObject& object);
    // Builds the screen again (and tells the screens it pushed) after each signal of `changes`.
    sys::publishers::Cancellable
    rebuildOn(const sys::publishers::ObservableObjectPublisher& changes);
    void push(Body body, const std::string& title, const Environment& environment);
    void scheduleUpdate();
    void layoutContent();

    Body body_;
    Environment environment_; // what the screen that pushed this one passed on
    sys::publishers::ObservableObjectPublisher changes_; // tells pushed screens this one changes
    std::optional<ViewValue> value_;
    std::unique_ptr<ViewNode> root_; // the views built from `value_`
    HostedViews hosted_;
    sys::publishers::CancellableSet subscriptions_;
    std::map<const ObservableObject*, Followed> followed_;
    ReceiverSubscriptions receivers_;
    bool updateScheduled_ = false;
    std::size_t updates_ = 0;
    AppearActions appearActions_;
    AlertPresenter alerts_;
    NavigationBarState navigationBar_;
};

} // namespace sys::ui::declarative
