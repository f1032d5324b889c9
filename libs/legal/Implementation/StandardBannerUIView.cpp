/*
 * Lays out and wires a consent banner whose look comes wholly from a style set from outside. Taps
 * on the three buttons are passed on to the callbacks given at construction. The style must be set
 * before `applyStyle` or the first layout pass, since both read it through `style()`, which ends
 * the program when it is missing. Layout works inwards from both ends: picture and title from the
 * top, buttons from the bottom, and the explanation takes the height left between them.
 */
#include "libs/legal/Implementation/StandardBannerUIView.hpp"

#include "libs/foundation/ControlActions.hpp"
#include "libs/legal/Interface/Localizable.hpp"
#include "system/runtime/Fatal.hpp"

#include <algorithm>
#include <limits>

namespace torvlegal {
namespace {

using sys::ui::Rect;

constexpr double sideInset = 30;
constexpr double widestButton = 490;
constexpr double widestHeader = 768;

double fittedHeight(const sys::ui::View& view, double width) {
    return view.sizeThatFits({width, std::numeric_limits<double>::max()}).height;
}

// 30 from each side, at most 490 wide and then centred.
Rect buttonFrame(double viewWidth, double bottom, double height) {
    // At a view width of 390 the button is 330 wide and starts at x 30; at 800 it is capped at 490
    // and starts at x 155. `bottom` is the lower edge, so buttons can be stacked upwards.
    const double width = std::min(viewWidth - 2 * sideInset, widestButton);
    return Rect{{(viewWidth - width) / 2, bottom - height}, {width, height}};
}

} // namespace

StandardBannerUIView::StandardBannerUIView(std::function<void()> handleAcceptAllTap,
                                           std::function<void()> handleCustomizeTap,
                                           std::function<void()> handleCloseTap,
                                           std::optional<sys::URL> privacyPolicyURL)
    : sys::ui::View(Rect{})
    , handleAcceptAllTap_(std::move(handleAcceptAllTap))
    , handleCustomizeTap_(std::move(handleCustomizeTap))
    , handleCloseTap_(std::move(handleCloseTap))
    , privacyPolicyURL_(std::move(privacyPolicyURL)) {}

void StandardBannerUIView::didInit() {
    View::didInit();
    for (const std::shared_ptr<sys::ui::View>& subview :
         std::initializer_list<std::shared_ptr<sys::ui::View>>{header, close, title, content,
                                                               acceptAll, customize}) {
        addSubview(subview);
    }
    // The buttons belong to this view, so actions holding it strongly would keep it alive in a
    // cycle.
    const std::weak_ptr<StandardBannerUIView> weakSelf = weakAs<StandardBannerUIView>();
    // Takes a pointer to the member rather than a copy of the callback, so the callback is looked
    // up at the moment of the tap; an empty one is skipped.
    const auto forward = [weakSelf](std::function<void()> StandardBannerUIView::* handler) {
        return [weakSelf, handler](sys::ui::Button&) {
            if (const auto self = weakSelf.lock(); self && (*self).*handler) {
                ((*self).*handler)();
            }
        };
    };
    tamblin::setAction<sys::ui::Button>(*close, sys::ui::ControlEvents::touchUpInside,
                                        forward(&StandardBannerUIView::handleCloseTap_));
    tamblin::setAction<sys::ui::Button>(*acceptAll, sys::ui::ControlEvents::touchUpInside,
                                        forward(&StandardBannerUIView::handleAcceptAllTap_));
    tamblin::setAction<sys::ui::Button>(*customize, sys::ui::ControlEvents::touchUpInside,
                                        forward(&StandardBannerUIView::handleCustomizeTap_));
}

const TrackingConsentStyle& StandardBannerUIView::style() const {
    if (!trackingConsentStyle) {
        sys::fatal("The standard banner needs its style before it is styled or laid out",
                   "TorvLegalImplementation/StandardBannerUIView");
    }
    return *trackingConsentStyle;
}

void StandardBannerUIView::applyStyle() {
    const TrackingConsentStyle& look = style();
    look.bannerView.style(*this);
    look.bannerTitle.style(*title, Localizable::PrivacyBanner::title());
    look.bannerClose.style(*close, true);
    look.bannerHeader.style(*header);
    look.bannerContent.style(*content, Localizable::PrivacyBanner::descriptionWithProfiling(),
                             StyleValues{{"pp", privacyPolicyURL_}});
    look.bannerAcceptAll.style(*acceptAll, Localizable::PrivacyBanner::acceptAndContinue());
    look.bannerCustomize.style(*customize, Localizable::PrivacyBanner::customize());
    // New text or a new picture can change the title's fitted height and the header's proportions,
    // so the frames have to be worked out again.
    setNeedsLayout();
}

void StandardBannerUIView::layoutSubviews() {
    View::layoutSubviews();
    const TrackingConsentStyle& look = style();
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    const sys::ui::EdgeInsets safe = safeAreaInsets();

    const double headerWidth = width >= widestHeader ? widestHeader : width;
    double headerHeight = header->frame().size.height;
    // The height follows the picture's proportions: a 780 by 400 picture in a 390 wide header
    // gives 200. The width test avoids a division by zero, and without a usable picture the header
    // keeps its previous height.
    if (const auto image = header->image(); image && image->size().width > 0) {
        headerHeight = headerWidth * image->size().height / image->size().width;
    }
    header->setFrame(Rect{{(width - headerWidth) / 2, 0}, {headerWidth, headerHeight}});

    close->setFrame(Rect{{14, safe.top + 14}, {36, 36}});
    look.bannerClose.style(*close, true);

    const double textWidth = width - 2 * sideInset;
    const double titleTop = header->frame().maxY() + 25;
    title->setFrame(Rect{{sideInset, titleTop}, {textWidth, fittedHeight(*title, textWidth)}});

    // Placed from the bottom up, as `acceptAll` is measured from the top of `customize`. With a
    // height of 800 and a bottom inset of 34, `customize` spans 733 to 756 and `acceptAll` 675 to
    // 723.
    customize->setFrame(buttonFrame(width, height - safe.bottom - 10, 23));
    acceptAll->setFrame(buttonFrame(width, customize->frame().minY() - 10, 48));

    const double contentTop = title->frame().maxY() + 16;
    content->setFrame(
        Rect{{sideInset, contentTop}, {textWidth, acceptAll->frame().minY() - 16 - contentTop}});
    // Needs the header's final height from above: 180 gives a radius of 20.
    header->layer()->setCornerRadius(header->frame().size.height / 9);
}

} // namespace torvlegal
