/*
 * Builds the launch screen in code and switches it between two states, waiting and no connection.
 * All the views are made once, when the view loads, and the states only hide or show them. The
 * retry closure belongs to the no-connection state: it is stored on entering that state and
 * dropped on going back to waiting.
 */
#include "Velmora/App/LaunchScreenViewController.hpp"

#include "Velmora/Shared/ProductName.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Storyboard.hpp"

namespace velmora {

namespace {

std::string localized(const std::string& key) {
    return sys::Bundle::main().localizedString(key);
}

} // namespace

void LaunchScreenViewController::registerStoryboard() {
    sys::ui::Storyboard::registerScene(
        storyboardName, "LaunchScreen", [] { return sys::ui::make<LaunchScreenViewController>(); },
        true);
}

void LaunchScreenViewController::viewDidLoad() {
    using namespace sys::ui;
    view()->setBackgroundColor(Color::black());

    titleLabel_ = make<Label>();
    titleLabel_->setText(productName);
    titleLabel_->setFont(Font::boldSystemFont(34));
    titleLabel_->setTextColor(Color::white());
    titleLabel_->setTextAlignment(TextAlignment::center);

    spinner_ = make<ActivityIndicatorView>(ActivityIndicatorStyle::large);
    spinner_->setColor(Color::white());
    spinner_->startAnimating();

    noConnectionLabel_ = make<Label>();
    noConnectionLabel_->setText(localized("launch.no_connection"));
    noConnectionLabel_->setFont(Font::systemFont(17, FontWeight::semibold));
    noConnectionLabel_->setTextColor(Color::white());
    noConnectionLabel_->setTextAlignment(TextAlignment::center);
    noConnectionLabel_->setAccessibilityIdentifier(noConnectionIdentifier);

    tryAgainButton_ = make<Button>(ButtonType::system);
    tryAgainButton_->setTitle(localized("launch.try_again"), normalState);
    tryAgainButton_->setTitleColor(Color::black(), normalState);
    tryAgainButton_->setBackgroundColor(Color::sRGB(0, 222.0 / 255, 150.0 / 255, 1));
    // Half of the 44 point height set in the layout, which makes the button's ends full half
    // circles; the two numbers have to change together.
    tryAgainButton_->layer()->setCornerRadius(22);
    tryAgainButton_->setAccessibilityIdentifier(tryAgainIdentifier);
    // The controller owns the button and the button keeps this action, so capturing a shared
    // pointer to the controller would make a cycle that is never released.
    tryAgainButton_->addAction(
        [this](Control&) {
            // Runs a copy because the closure may call `showWaiting`, which clears `retry_` and
            // would destroy the function while it is still running. An empty closure makes the tap
            // do nothing.
            if (auto retry = retry_) {
                retry();
            }
        },
        touchUpInside);

    for (const auto& subview : std::initializer_list<std::shared_ptr<View>>{
             titleLabel_, spinner_, noConnectionLabel_, tryAgainButton_}) {
        view()->addSubview(subview);
    }
    // Comes last because it sets the hidden state of views that must exist by then.
    showWaiting();
}

// The spinner and the label share the same top edge because they are never shown together. For a
// 390 by 844 view the middle is 422: the title starts at y 342, the spinner is at x 175, and the
// button is at x 105, y 470.
void LaunchScreenViewController::viewWillLayoutSubviews() {
    const sys::ui::Rect bounds = view()->bounds();
    const double midY = bounds.size.height / 2;
    titleLabel_->setFrame({{16, midY - 80}, {bounds.size.width - 32, 44}});
    spinner_->setFrame({{bounds.size.width / 2 - 20, midY}, {40, 40}});
    noConnectionLabel_->setFrame({{16, midY}, {bounds.size.width - 32, 24}});
    tryAgainButton_->setFrame({{bounds.size.width / 2 - 90, midY + 48}, {180, 44}});
}

void LaunchScreenViewController::showNoConnection(std::function<void()> retry) {
    // Asking for the view loads it if needed, which creates the subviews used below. It must come
    // before `retry_` is stored, because loading ends in `showWaiting`, which clears it.
    view();
    retry_ = std::move(retry);
    spinner_->setHidden(true);
    noConnectionLabel_->setHidden(false);
    tryAgainButton_->setHidden(false);
}

void LaunchScreenViewController::showWaiting() {
    view();
    retry_ = nullptr;
    spinner_->setHidden(false);
    noConnectionLabel_->setHidden(true);
    tryAgainButton_->setHidden(true);
}

bool LaunchScreenViewController::isShowingNoConnection() const {
    // The label is null until the view has loaded, and the screen then counts as not showing the
    // message.
    return noConnectionLabel_ && !noConnectionLabel_->isHidden();
}

} // namespace velmora
