/*
 * Shows a plain privacy information screen whose one button asks the caller to take it away. The
 * controller creates the view, connects the button and passes itself to didTapDismiss; it never
 * dismisses itself. The view styles its parts once in didInit and places them anew on each layout
 * pass.
 */
#include "libs/legal/Implementation/ConsentInformationScreen.hpp"

#include "libs/foundation/ControlActions.hpp"
#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsRowSupport.hpp"
#include "libs/legal/Interface/Localizable.hpp"
#include "libs/legal/Interface/TrackingConsentStyle.hpp"

namespace torvlegal {
namespace {

// The information screen's view: title, description and one close button.
class ConsentInformationView : public sys::ui::View {
public:
    void didInit() override {
        View::didInit();
        addSubview(title);
        addSubview(text);
        addSubview(close);
        const TrackingConsentStyle look = TrackingConsentStyle::libraryDefault();
        look.settingsView.style(*this);
        look.settingsTitle.style(*title, Localizable::PrivacySettings::title());
        // This screen is given no privacy policy address, so the "pp" value is passed as an empty
        // optional.
        look.cellDescription.style(*text, Localizable::PrivacySettings::description(),
                                   StyleValues{{"pp", std::optional<sys::URL>()}});
        look.settingsAcceptAll.style(*close, Localizable::PrivacySettings::close());
    }

    void layoutSubviews() override {
        View::layoutSubviews();
        // Leaves 20 at either side: a view 375 wide gives the title and text a width of 335.
        const double width = bounds().size.width - 40;
        const double top = safeAreaInsets().top + 20;
        title->setFrame({{20, top}, {width, fittedHeight(*title, width)}});
        // Placed from the title's new frame, so the title has to be laid out first.
        text->setFrame({{20, title->frame().maxY() + 16}, {width, fittedHeight(*text, width)}});
        const sys::ui::Size closeSize = close->intrinsicContentSize();
        // Centred, with its lower edge 25 above the bottom safe area. For a height of 800 and an
        // inset of 34, y is 800 - 34 - 25 - 42 = 699 and the button ends at 741.
        close->setFrame({{(bounds().size.width - closeSize.width) / 2,
                          bounds().size.height - safeAreaInsets().bottom - 25 - 42},
                         {closeSize.width, 42}});
    }

    const std::shared_ptr<sys::ui::Label> title = sys::ui::make<sys::ui::Label>();
    const std::shared_ptr<sys::ui::TextView> text = sys::ui::make<sys::ui::TextView>();
    const std::shared_ptr<sys::ui::Button> close = sys::ui::make<sys::ui::Button>();
};

class ConsentInformationScreen : public sys::ui::ViewController {
public:
    explicit ConsentInformationScreen(DismissScreen didTapDismiss)
        : didTapDismiss_(std::move(didTapDismiss)) {}

    void loadView() override {
        const auto view = sys::ui::make<ConsentInformationView>();
        tamblin::setAction<sys::ui::Button>(
            *view->close, sys::ui::ControlEvents::touchUpInside,
            [weak = weakAs<ConsentInformationScreen>()](sys::ui::Button&) {
                // The weak capture keeps the button's action from owning the screen. Locking it
                // holds the screen alive during the call, and an empty didTapDismiss is skipped
                // because calling an empty std::function throws.
                if (const auto self = weak.lock(); self && self->didTapDismiss_) {
                    self->didTapDismiss_(self);
                }
            });
        setView(view);
    }

private:
    DismissScreen didTapDismiss_;
};

} // namespace

TrackingConsentClient::ViewControllerPointer
makeConsentInformationScreen(DismissScreen didTapDismiss) {
    return sys::ui::make<ConsentInformationScreen>(std::move(didTapDismiss));
}

} // namespace torvlegal
