/*
 * Turns a body's value tree into views and rebuilds them when something observed changes. A
 * will-change signal is passed to pushed screens and schedules an update on the main loop; the
 * update replaces the tree, the followed objects and the receivers, while hosted views are carried
 * over by path. Layout runs at the end of the view building and again whenever the host view lays
 * out. Callbacks hold the controller weakly, so they do not keep a closed screen alive.
 */
#include "system/ui/declarative/HostingController.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/declarative/NavigationBarWanted.hpp"
#include "system/ui/declarative/ViewLayout.hpp"
#include "system/ui/declarative/ViewNode.hpp"
#include "system/ui/declarative/ViewSizes.hpp"
#include "system/ui/declarative/ViewStyle.hpp"
#include "system/ui/declarative/ViewTreeBuilder.hpp"

#include <algorithm>

namespace sys::ui::declarative {

namespace {

// The view that calls back for layout whenever its size changes or it is asked to lay out.
class HostView : public View {
public:
    using View::View;
    std::function<void()> onLayout;
    void layoutSubviews() override {
        View::layoutSubviews();
        if (onLayout) {
            onLayout();
        }
    }
};

} // namespace

HostingController::HostingController(Body body)
    : body_(std::move(body)) {}

HostingController::~HostingController() = default;

void HostingController::observe(ObservableObject& object) {
    rebuildOn(object.objectWillChange).store(subscriptions_);
}

sys::publishers::Cancellable
HostingController::rebuildOn(const sys::publishers::ObservableObjectPublisher& changes) {
    return changes.sink([weak = weakAs<HostingController>()] {
        if (auto self = weak.lock()) {
            // A pushed screen subscribes through this same function, so the signal travels on
            // through its own changes_ to the screens it pushed in turn.
            self->changes_.send();
            self->scheduleUpdate();
        }
    });
}

void HostingController::follow(const EnvironmentObject& object) {
    const ObservableObject* key = object.observable;
    // One subscription per object is enough, however many views read it during a build.
    if (followed_.contains(key)) {
        return;
    }
    followed_.emplace(key, Followed{object.object, rebuildOn(object.observable->objectWillChange)});
}

void HostingController::pushScreen(Body body, const std::string& title) {
    // Before the first build there is no value_, and only the inherited objects are passed on.
    push(std::move(body), title,
         value_ ? environment_.placing(value_->environmentObjects()) : environment_);
}

void HostingController::push(Body body, const std::string& title, const Environment& environment) {
    const std::shared_ptr<NavigationController> navigation = navigationController();
    if (!navigation) {
        return;
    }
    auto next = make<HostingController>(std::move(body));
    next->setTitle(title);
    // Only the objects are handed over; the pushed screen puts in its own host when it builds, so
    // its reads are followed by it and not by this screen.
    next->environment_.objects_ = environment.objects_;
    next->rebuildOn(changes_).store(next->subscriptions_);
    navigation->pushViewController(next, true);
}

void HostingController::scheduleUpdate() {
    if (updateScheduled_) {
        return;
    }
    updateScheduled_ = true;
    std::weak_ptr<HostingController> weak = weakAs<HostingController>();
    sys::mainLoop().post([weak] {
        if (auto self = weak.lock()) {
            // Cleared before the update, so a change signalled while the body runs schedules
            // another build instead of being lost.
            self->updateScheduled_ = false;
            self->update();
        }
    });
}

void HostingController::loadView() {
    auto host = make<HostView>();
    std::weak_ptr<HostingController> weak = weakAs<HostingController>();
    host->onLayout = [weak] {
        if (auto self = weak.lock()) {
            self->layoutContent();
        }
    };
    // The view is set before update runs, because update asks for view() and must find it in
    // place.
    setView(host);
    update();
}

void HostingController::update() {
    const std::shared_ptr<View> host = view();
    if (root_) {
        root_->view->removeFromSuperview();
    }
    root_.reset();
    receivers_.end();
    // The new tree follows the observable environment objects it reads.
    followed_.clear();
    // Kept after the build, since pushScreen reads the root view's environment objects from it.
    value_ = body_();
    Environment environment = environment_;
    // Set on a copy made for this build, so that objects read through it are followed by this
    // screen.
    environment.host_ = weakAs<HostingController>();
    const PushScreen pushFromLink =
        [weak = weakAs<HostingController>()](Body body, std::string title, const Environment& at) {
            if (auto self = weak.lock()) {
                self->push(std::move(body), title, at);
            }
        };
    hosted_.begin(*this);
    root_ = std::make_unique<ViewNode>(buildViewTree(*value_, pushFromLink, environment, hosted_));
    hosted_.end();
    host->addSubview(root_->view);
    ++updates_;
    navigationBar_.apply(*this, navigationBarWanted(*root_));
    receivers_.subscribe(*root_);
    layoutContent();
    alerts_.update(*this, *root_);
    // The actions are only posted here, so a state change made by one comes after this build has
    // finished.
    appearActions_.run(*root_);
}

void HostingController::layoutContent() {
    // A layout pass can arrive before the first build has produced a tree.
    if (!root_) {
        return;
    }
    const std::shared_ptr<View> host = view();
    // The screen's background runs on under the bars and the home indicator: a list's or form's
    // when one fills the screen, else the plain screen's.
    const ViewValue::Kind kind = shownKind(*root_);
    host->setBackgroundColor(kind == ViewValue::Kind::list || kind == ViewValue::Kind::form
                                 ? listBackground(kind)
                                 : screenBackground());
    layOutScreen(*root_, *host);
    extendUnderSafeArea(*root_, *host);
}

} // namespace sys::ui::declarative
