// The launch screen: the product name over black with a spinner while the app waits for its
// setup; when the setup does not become ready in time it says so and offers to try again.
#pragma once

#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>

namespace velmora {

class LaunchScreenViewController : public sys::ui::ViewController {
public:
    static constexpr const char* storyboardName = "LaunchScreen";
    static constexpr const char* noConnectionIdentifier = "launch.noConnection";
    static constexpr const char* tryAgainIdentifier = "launch.tryAgain";

    // Registers the screen as the initial scene of the storyboard "LaunchScreen".
    static void registerStoryboard();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    // Replaces the spinner by "No connection" and a "Try again" button that runs `retry`.
    void showNoConnection(std::function<void()> retry);
    // Back to the spinner.
    void showWaiting();
    bool isShowingNoConnection() const;

private:
    std::shared_ptr<sys::ui::Label> titleLabel_;
    std::shared_ptr<sys::ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<sys::ui::Label> noConnectionLabel_;
    std::shared_ptr<sys::ui::Button> tryAgainButton_;
    std::function<void()> retry_;
};

} // namespace velmora
