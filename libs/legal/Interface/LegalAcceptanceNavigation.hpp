// Where the legal flow shows its screens: presented over a screen, as a window's root, or handed
// to the app's own show and dismiss functions.
#pragma once

#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"

#include <functional>
#include <memory>
#include <variant>

namespace torvlegal {

struct LegalAcceptanceNavigation {
    // Full screen, animated, with the transition style, over `presentingVC`.
    struct Modal {
        std::shared_ptr<sys::ui::ViewController> presentingVC;
        sys::ui::ModalTransitionStyle transitionStyle =
            sys::ui::ModalTransitionStyle::coverVertical;
    };
    // Each screen becomes the window's root with a 0.3 s cross-dissolve; the last one stays.
    struct Root {
        std::shared_ptr<sys::ui::Window> window;
    };
    // `show` displays each screen; `dismiss` removes the consent banner once the user decided.
    struct Custom {
        std::function<void(std::shared_ptr<sys::ui::ViewController>)> show;
        std::function<void()> dismiss;
    };

    std::variant<Modal, Root, Custom> kind;
};

} // namespace torvlegal
