// Stands for the platform's tab bar controller: child controllers of which the selected one
// shows above a tab bar; the delegate may refuse a selection and hears of each one.
#pragma once

#include "system/ui/TabBar.hpp"
#include "system/ui/ViewController.hpp"

#include <memory>
#include <vector>

namespace sys::ui {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelect(TabBarController&, ViewController&) { return true; }
    virtual void didSelect(TabBarController&, ViewController&) {}
};

class TabBarController : public ViewController {
public:
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                            bool animated);

    // The selected tab; -1 when there are none.
    long selectedIndex() const { return selected_; }
    void setSelectedIndex(long index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const ViewController* controller);
    // What a tap on a tab does: asks the delegate, selects, tells the delegate.
    void tapTab(long index);

    std::shared_ptr<TabBar> tabBar();
    TabBarControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(TabBarControllerDelegate* delegate) { delegate_ = delegate; }

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void show(long index);
    void layoutSelected();

    std::vector<std::shared_ptr<ViewController>> tabs_;
    long selected_ = -1;
    std::shared_ptr<TabBar> bar_;
    TabBarControllerDelegate* delegate_ = nullptr;
};

} // namespace sys::ui
