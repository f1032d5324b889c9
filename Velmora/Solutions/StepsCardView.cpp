/*
 * Builds the common card once in didInit and gives it frames later through layoutCard, which a
 * subclass calls from its own layout pass. The device idiom decides at build time whether the card
 * gets a close button or a grabber, and layout then goes by which pointer is set. Both buttons run
 * the same closeAction, which finds the container through the weak controller field, so that field
 * has to be set before a tap can close anything.
 */
#include "Velmora/Solutions/StepsCardView.hpp"

#include "Velmora/Main/PageSheetContainerController.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/Window.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;

bool StepsCardView::isPad() {
    return Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad;
}

// A phone adds the window's bottom safe area, so an inset of 34 gives 96 + 34 = 130. A pad, or an
// app without a key window, gets the plain 96.
double StepsCardView::bottomFadeHeight() const {
    const auto window = Application::shared().keyWindow();
    return isPad() ? 96 : (window ? window->safeAreaInsets().bottom : 0) + 96;
}

void StepsCardView::didInit() {
    View::didInit();
    container = make<View>();
    container->setBackgroundColor(Color::white());
    container->layer()->setCornerRadius(12);
    container->setClipsToBounds(true);
    addSubview(container);

    topFade = HeaderFooterGradientView::makeFade({0.5, 0}, {0.5, 1});
    container->addSubview(topFade);
    titleLabel = make<Label>();
    TextAttributesStyle titleStyle;
    titleStyle.fontName = "SFProText-Bold";
    titleStyle.fontSize = 15;
    titleStyle.color = colorWithHex("#1b1b1b");
    titleStyle.kern = -0.47;
    titleStyle.lineHeight = 24;
    titleLabel->setAttributedText(
        styledText(sys::Bundle::main().localizedString("steps.detail.page.title"), titleStyle));
    topFade->addSubview(titleLabel);

    // The card owns the buttons and they hold this action, so a strong capture would form a cycle
    // and keep the card alive.
    std::weak_ptr<StepsCardView> weakSelf = weakAs<StepsCardView>();
    const auto close = [weakSelf](Control&) {
        if (auto self = weakSelf.lock()) {
            self->closeAction();
        }
    };
    if (isPad()) {
        closeButton = make<Button>(ButtonType::system);
        closeButton->setTitle("✕", normalState);
        closeButton->setTitleColor(colorWithHex("#d4d6e0"), normalState);
        closeButton->setAccessibilityIdentifier(identifiers_.close);
        closeButton->addAction(close, touchUpInside);
        topFade->addSubview(closeButton);
    } else {
        grabber = make<View>();
        grabber->layer()->setCornerRadius(2);
        grabber->setClipsToBounds(true);
        grabber->setBackgroundColor(colorWithHex("#cfd6e6"));
        grabber->setAccessibilityIdentifier(identifiers_.grabber);
        topFade->addSubview(grabber);
    }

    bottomFade = HeaderFooterGradientView::makeFade({0.5, 1}, {0.5, 0});
    container->addSubview(bottomFade);
    actionButton = make<Button>(ButtonType::system);
    TextAttributesStyle actionStyle;
    actionStyle.fontName = "SFProText-Bold";
    actionStyle.fontSize = 17;
    actionStyle.color = Color::white();
    actionStyle.kern = -0.03;
    actionStyle.alignment = TextAlignment::center;
    actionButton->setAttributedTitle(
        styledText(sys::Bundle::main().localizedString("steps.detail.page.actionButtonTitle"),
                   actionStyle),
        normalState);
    actionButton->setBackgroundColor(colorWithHex("#0084ff"));
    actionButton->layer()->setCornerRadius(12);
    actionButton->setAccessibilityIdentifier(identifiers_.action);
    actionButton->addAction(close, touchUpInside);
    bottomFade->addSubview(actionButton);
}

void StepsCardView::layoutCard(Rect frame, double topFadeHeight) {
    container->setFrame(frame);
    const double width = frame.width();
    const double bottom = bottomFadeHeight();
    topFade->setFrame(Rect{{0, 0}, {width, topFadeHeight}});
    bottomFade->setFrame(Rect{{0, frame.height() - bottom}, {width, bottom}});
    const Size title = titleLabel->sizeThatFits({width, topFadeHeight});
    // The phone title sits 12 points lower to clear the grabber, which covers y 8 to 12. With a
    // 56-point fade its middle is at 40, on a pad at 28.
    titleLabel->setFrame(
        Rect{{(width - title.width) / 2, (topFadeHeight - title.height) / 2 + (isPad() ? 0 : 12)},
             title});
    if (closeButton) {
        // Centred on the title, so the title's frame has to be set first; 12 is half the button's
        // height.
        closeButton->setFrame(Rect{{width - 16 - 24, titleLabel->frame().midY() - 12}, {24, 24}});
    }
    if (grabber) {
        grabber->setFrame(Rect{{(width - 40) / 2, 8}, {40, 4}});
    }
    // The clamp keeps the width from going negative when the card is laid out narrower than its
    // two 16-point margins.
    actionButton->setFrame(Rect{{16, 16}, {std::max(0.0, width - 32), 64}});
}

void StepsCardView::closeAction() {
    // The locked pointer keeps the container alive until this call returns, even if dismissing it
    // drops another owner.
    auto shown = controller.lock();
    if (!shown) {
        return;
    }
    if (auto sheet = std::dynamic_pointer_cast<PageSheetContainerController>(shown)) {
        // The completion is handed to the sheet itself, so it refers back weakly; if the sheet has
        // gone by the end of the slide, there is nothing left to dismiss.
        std::weak_ptr<PageSheetContainerController> weakSheet = sheet;
        sheet->close([weakSheet](bool) {
            if (auto closing = weakSheet.lock()) {
                closing->dismiss(false);
            }
        });
        return;
    }
    shown->dismiss(true);
}

} // namespace velmora
