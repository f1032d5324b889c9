/*
 * Keeps two things above the rest of the window's content: the stack of toasts and a debug button
 * found by its identifier. The window owns the toast stack and the stack refers back weakly, so
 * neither keeps the other alive in a circle. The stack adds itself to the window when it is first
 * asked for, and each of the two restores its place in front during its own layout pass.
 */
#include "Velmora/App/AppWindow.hpp"

#include "Velmora/App/AppDelegate.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/ViewController.hpp"

#include <algorithm>

namespace velmora {

ToastManager::ToastManager(const std::shared_ptr<AppWindow>& appWindow)
    : sys::ui::StackView(sys::ui::Rect{})
    , appWindow_(appWindow) {}

// Attaching happens here and not in the constructor, because adding the view needs a shared
// pointer to it.
void ToastManager::didInit() {
    sys::ui::StackView::didInit();
    setDistribution(sys::ui::StackDistribution::equalSpacing);
    setAxis(sys::ui::LayoutAxis::vertical);
    setSpacing(8);
    auto window = appWindow_.lock();
    if (!window) {
        return;
    }
    window->addSubview(sharedAs<ToastManager>());
    setTranslatesAutoresizingMaskIntoConstraints(false);
    const auto root = window->rootViewController();
    // The inset is read once, at creation: with a top margin of 47 the stack starts at 55, and a
    // later change of the margin does not move it. No bottom or height is fixed, so the toasts
    // decide the height.
    const double topInset = root ? root->view()->layoutMargins().top : window->safeAreaInsets().top;
    sys::ui::LayoutConstraint::activate({
        topAnchor().constraint(window->topAnchor(), topInset + 8),
        leftAnchor().constraint(window->leftAnchor(), 8),
        rightAnchor().constraint(window->rightAnchor(), -8),
    });
}

void ToastManager::layoutSubviews() {
    sys::ui::StackView::layoutSubviews();
    if (auto window = appWindow_.lock()) {
        window->bringSubviewToFront(this);
    }
}

void ToastManager::dismiss(const std::shared_ptr<sys::ui::View>& toast) {
    const auto& arranged = arrangedSubviews();
    if (std::find(arranged.begin(), arranged.end(), toast) == arranged.end()) {
        return;
    }
    std::weak_ptr<ToastManager> weakSelf = weakAs<ToastManager>();
    // Two animations of 0.2 seconds run one after the other: the toast first turns transparent,
    // then is hidden so that the stack closes the gap. The callbacks hold the toast strongly but
    // the stack weakly, so the toast still leaves its superview if the stack has gone.
    sys::ui::Animation::animate(
        0.2, [toast] { toast->setAlpha(0); },
        [weakSelf, toast](bool) {
            sys::ui::Animation::animate(
                0.2, [toast] { toast->setHidden(true); },
                [weakSelf, toast](bool) {
                    if (auto self = weakSelf.lock()) {
                        self->removeArrangedSubview(toast.get());
                    }
                    toast->removeFromSuperview();
                });
        });
}

void AppWindow::layoutSubviews() {
    sys::ui::Window::layoutSubviews();
    for (const auto& subview : subviews()) {
        if (subview->accessibilityIdentifier() == debugButtonIdentifier) {
            bringSubviewToFront(subview.get());
            // Leaving the loop here also avoids stepping on through a list that has just been
            // reordered.
            break;
        }
    }
}

std::shared_ptr<ToastManagerProtocol> AppWindow::toastManager() {
    if (!toastManager_) {
        toastManager_ = sys::ui::make<ToastManager>(sharedAs<AppWindow>());
    }
    return toastManager_;
}

std::shared_ptr<AppWindow> AppWindow::current() {
    auto delegate =
        std::dynamic_pointer_cast<AppDelegate>(sys::ui::Application::shared().delegate());
    if (!delegate) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<AppWindow>(delegate->window());
}

} // namespace velmora
