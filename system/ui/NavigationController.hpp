// Stands for the platform's navigation controller: a stack of controllers of which the top one
// shows below a navigation bar; push, pop, pop to a controller or to the root, replace the stack.
#pragma once

#include "system/ui/NavigationBar.hpp"
#include "system/ui/ViewController.hpp"

#include <memory>
#include <vector>

namespace sys::ui {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShow(NavigationController&, ViewController&, bool) {}
    virtual void didShow(NavigationController&, ViewController&, bool) {}
};

class NavigationController : public ViewController {
public:
    NavigationController() = default;
    explicit NavigationController(std::shared_ptr<ViewController> root);
    void didInit() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                            bool animated);
    std::shared_ptr<ViewController> topViewController() const {
        return stack_.empty() ? nullptr : stack_.back();
    }
    // The top controller, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    virtual void pushViewController(const std::shared_ptr<ViewController>& controller,
                                    bool animated);
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>>
    popToViewController(const ViewController* controller, bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);

    NavigationControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(NavigationControllerDelegate* delegate) { delegate_ = delegate; }

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    // Replaces what is shown with the new top, in the platform's callback order.
    void transition(std::vector<std::shared_ptr<ViewController>> stack, bool animated);
    void layoutTop();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    NavigationControllerDelegate* delegate_ = nullptr;
};

} // namespace sys::ui
