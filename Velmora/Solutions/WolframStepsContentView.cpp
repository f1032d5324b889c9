#include "Velmora/Solutions/WolframStepsContentView.hpp"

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

namespace {

bool isPad() {
    return Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad;
}

double keyWindowBottomInset() {
    const auto window = Application::shared().keyWindow();
    return window ? window->safeAreaInsets().bottom : 0;
}

} // namespace

WolframStepsContentView::WolframStepsContentView(std::shared_ptr<SectionPresenter> presenter_)
    : presenter(std::move(presenter_)) {}

double WolframStepsContentView::topFadeHeight() const {
    return isPad() ? 56 : 68;
}

double WolframStepsContentView::bottomFadeHeight() const {
    return isPad() ? 96 : keyWindowBottomInset() + 96;
}

void WolframStepsContentView::didInit() {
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

    std::weak_ptr<WolframStepsContentView> weakSelf = weakAs<WolframStepsContentView>();
    const auto close = [weakSelf](Control&) {
        if (auto self = weakSelf.lock()) {
            self->closeAction();
        }
    };
    if (isPad()) {
        closeButton = make<Button>(ButtonType::system);
        closeButton->setTitle("✕", normalState);
        closeButton->setTitleColor(colorWithHex("#d4d6e0"), normalState);
        closeButton->setAccessibilityIdentifier(closeIdentifier);
        closeButton->addAction(close, touchUpInside);
        topFade->addSubview(closeButton);
    } else {
        grabber = make<View>();
        grabber->layer()->setCornerRadius(2);
        grabber->setClipsToBounds(true);
        grabber->setBackgroundColor(colorWithHex("#cfd6e6"));
        grabber->setAccessibilityIdentifier(grabberIdentifier);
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
    actionButton->setAccessibilityIdentifier(actionIdentifier);
    actionButton->addAction(close, touchUpInside);
    bottomFade->addSubview(actionButton);

    auto layout = make<CollectionViewFlowLayout>();
    layout->sectionInset = {};
    layout->minimumLineSpacing = 0;
    collectionView = make<CollectionView>(Rect{}, layout);
    collectionView->setBackgroundColor(Color::clear());
    collectionView->setClipsToBounds(false);
    container->insertSubview(collectionView, 0);

    if (std::dynamic_pointer_cast<SolutionWithStepsSectionPresenter>(presenter)) {
        adapter = std::make_shared<SolutionListAdapter>(collectionView);
        adapter->items = SolutionListAdapter::Presenters{presenter};
        collectionView->reloadData();
        collectionView->setNeedsLayout();
    }
}

Size WolframStepsContentView::intrinsicContentSize() const {
    return {noIntrinsicMetric,
            topFadeHeight() + std::max(minimumListHeight, listContentHeight_) + bottomFadeHeight()};
}

void WolframStepsContentView::layoutSubviews() {
    View::layoutSubviews();
    const Rect area = bounds();
    container->setFrame(area);
    const double width = area.width();
    const double top = topFadeHeight();
    const double bottom = bottomFadeHeight();
    topFade->setFrame(Rect{{0, 0}, {width, top}});
    bottomFade->setFrame(Rect{{0, area.height() - bottom}, {width, bottom}});

    const Size title = titleLabel->sizeThatFits({width, top});
    titleLabel->setFrame(
        Rect{{(width - title.width) / 2, (top - title.height) / 2 + (isPad() ? 0 : 12)}, title});
    if (closeButton) {
        closeButton->setFrame(Rect{{width - 16 - 24, titleLabel->frame().midY() - 12}, {24, 24}});
    }
    if (grabber) {
        grabber->setFrame(Rect{{(width - 40) / 2, 8}, {40, 4}});
    }
    actionButton->setFrame(Rect{{16, 16}, {std::max(0.0, width - 32), 64}});

    collectionView->setFrame(
        Rect{{0, top}, {width, std::max(minimumListHeight, area.height() - top - bottom)}});
    collectionView->layoutIfNeeded();
    const double content = collectionView->contentSize().height;
    if (content != listContentHeight_) {
        listContentHeight_ = content;
        invalidateIntrinsicContentSize();
    }
}

void WolframStepsContentView::closeAction() {
    auto shown = controller.lock();
    if (!shown) {
        return;
    }
    if (auto sheet = std::dynamic_pointer_cast<PageSheetContainerController>(shown)) {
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
