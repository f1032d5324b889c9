// Stands for the platform's gesture recogniser: a state machine fed with the touches of the view
// it is attached to (and of the views below it), which calls its actions as it recognises.
#pragma once

#include "system/ui/Object.hpp"
#include "system/ui/Touch.hpp"
#include "system/ui/geometry/Point.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sys::ui {

class View;

enum class GestureRecognizerState { possible, began, changed, ended, cancelled, failed };

class GestureRecognizer;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) {
        return false;
    }
};

class GestureRecognizer : public Object {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action);

    // Target-action: the target is held weakly and receives `selector` with the recogniser.
    void addTarget(const std::shared_ptr<Object>& target, std::string selector);
    void addAction(Action action);

    GestureRecognizerState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    GestureRecognizerDelegate* delegate() const { return delegate_; }
    void setDelegate(GestureRecognizerDelegate* delegate) { delegate_ = delegate; }

    // Where the gesture is: the centroid of its touches, in `view`'s coordinates.
    Point location(const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }

    // Fed by the window while the touches of one gesture go on.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    // Back to `possible` after a gesture ended; subclasses clear their own measures.
    virtual void reset();
    // True when the two may recognise at the same time (either delegate says so).
    static bool canRecognizeTogether(GestureRecognizer& a, GestureRecognizer& b);

    // Recognisers in the same gesture, set by the window: a recogniser that begins makes the
    // others fail unless they may recognise together.
    void setPeers(std::vector<std::weak_ptr<GestureRecognizer>> peers) {
        peers_ = std::move(peers);
    }

protected:
    // Moves to `state`, asking `shouldBegin` first when leaving `possible`; answers whether the
    // move happened. Calls the actions for every state but `possible` and `failed`.
    bool setState(GestureRecognizerState state);
    const TouchSet& trackedTouches() const { return touches_; }
    void track(const TouchSet& touches);
    void untrack(const TouchSet& touches);
    double distance(Point a, Point b) const;

private:
    friend class View;
    void setView(const std::shared_ptr<View>& view) { view_ = view; }
    void sendActions();

    struct TargetSelector {
        std::weak_ptr<Object> target;
        std::string selector;
    };
    GestureRecognizerState state_ = GestureRecognizerState::possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::weak_ptr<View> view_;
    GestureRecognizerDelegate* delegate_ = nullptr;
    std::vector<Action> actions_;
    std::vector<TargetSelector> targets_;
    TouchSet touches_;
    std::vector<std::weak_ptr<GestureRecognizer>> peers_;
};

} // namespace sys::ui
