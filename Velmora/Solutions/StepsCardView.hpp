// The frame both steps cards share, shown in a sheet: a white rounded container with a title over
// a top fade and, under a bottom fade, a button that closes the sheet. On a tablet a close button
// replaces the phone's grabber. Each card puts its own content into the container.
#pragma once

#include "Velmora/Solutions/HeaderFooterGradientView.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"

#include <memory>

namespace velmora {

class StepsCardView : public sys::ui::View {
public:
    /// The accessibility identifiers of the card's buttons and grabber.
    struct Identifiers {
        const char* action;
        const char* close;
        const char* grabber;
    };

    explicit StepsCardView(Identifiers identifiers)
        : identifiers_(identifiers) {}
    /// Builds the container, the fades with the title, grabber or close button, and the action.
    void didInit() override;

    /// Closes the sheet: a page sheet slides away and is then dismissed without animation,
    /// another container is dismissed with animation; nothing without a container.
    void closeAction();
    double bottomFadeHeight() const;

    /// The container that shows the card.
    std::weak_ptr<sys::ui::ViewController> controller;

    std::shared_ptr<sys::ui::View> container;
    std::shared_ptr<HeaderFooterGradientView> topFade;
    std::shared_ptr<HeaderFooterGradientView> bottomFade;
    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Button> closeButton;
    std::shared_ptr<sys::ui::View> grabber;
    std::shared_ptr<sys::ui::Button> actionButton;

protected:
    static bool isPad();
    /// Places the container at `frame` and, inside it, the fades with what they hold.
    void layoutCard(sys::ui::Rect frame, double topFadeHeight);

private:
    const Identifiers identifiers_;
};

} // namespace velmora
