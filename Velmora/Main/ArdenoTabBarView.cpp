/*
 * Builds and animates a tab item whose container holds one of two things: the snap button or, on
 * the selected tab without camera access, a hint with an arrow. didInit creates the views once;
 * afterwards updateAppearance redraws them from isSelected and the current camera access, and
 * stores that access in currentState_. The notification handler, changeStateIfNeeded, compares
 * against currentState_, so it does work only when access has changed since it was last stored.
 * Nothing here sets isSelected: whoever changes it has to call updateAppearance for the views to
 * follow.
 */
#include "Velmora/Main/ArdenoTabBarView.hpp"

#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/privacy/CameraAuthorization.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

std::shared_ptr<const Image> picture(const char* name) {
    return imageNamed(name, sys::Bundle::main(), Screen::main().scale());
}

} // namespace

// The selected heights add the 65 points by which updateAppearance lifts the container to the
// height of what it holds: 65 + 86 for the snap button gives 151, and 65 + 50 for the hint gives
// 115. These numbers have to change together.
double ArdenoTabBarView::height(bool selected, bool cameraAuthorised) {
    if (!selected) {
        return 80;
    }
    return cameraAuthorised ? 151 : 115;
}

bool ArdenoTabBarView::cameraAuthorised() {
    return sys::privacy::CameraAuthorization::shared().status() ==
           sys::privacy::CameraAuthorization::Status::authorized;
}

void ArdenoTabBarView::didInit() {
    PassThroughView::didInit();
    currentState_ = cameraAuthorised() ? State::snap : State::permission;
    setBackgroundColor(Color::clear());
    containerView->setBackgroundColor(Color::clear());
    setTranslatesAutoresizingMaskIntoConstraints(false);
    // The gallery button goes in first so that the container lies in front of it; when unselected,
    // the container sits at the bottom and overlaps the gallery button's place.
    addSubview(galleryButton);
    addSubview(containerView);
    containerView->addSubview(snapButton);

    containerView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Kept in a field because updateAppearance moves the container through its constant. The
    // container gets no height of its own: it takes 86 points from the snap button or 50 from the
    // hint.
    containerBottom_ = containerView->bottomAnchor().constraint(bottomAnchor());
    LayoutConstraint::activate({
        containerBottom_,
        containerView->leadingAnchor().constraint(leadingAnchor(), 16),
        containerView->trailingAnchor().constraint(trailingAnchor(), -16),
    });

    snapButton->setTintColor(Color::white());
    snapButton->setAccessibilityIdentifier(snapButtonIdentifier);
    snapButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    constrainSnapButton();
    showSnapImage(false);
    snapButton->addAction([this](Control&) { makeSnap(); }, touchUpInside);

    galleryButton->setTintColor(Color::white());
    galleryButton->setAccessibilityIdentifier(galleryButtonIdentifier);
    galleryButton->setImage(picture("gallery"), normalState);
    galleryButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    LayoutConstraint::activate({
        galleryButton->centerXAnchor().constraint(centerXAnchor()),
        galleryButton->widthAnchor().constraint(40),
        galleryButton->heightAnchor().constraint(40),
        galleryButton->bottomAnchor().constraint(bottomAnchor(), -10),
    });
    galleryButton->addAction([this](Control&) { openGallery(); }, touchUpInside);

    auto hint = make<Label>();
    hint->setText(sys::Bundle::main().localizedString("Choose pic from Gallery"));
    hint->setFont(Font::systemFont(15, FontWeight::medium));
    hint->setTextColor(Color::white());
    hint->setTextAlignment(TextAlignment::center);
    hint->setTranslatesAutoresizingMaskIntoConstraints(false);
    noCameraView->addSubview(hint);
    noCameraView->setAccessibilityIdentifier(noCameraIdentifier);
    noCameraView->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto arrow = make<ImageView>(picture("cameraArrow"));
    arrow->setTranslatesAutoresizingMaskIntoConstraints(false);
    noCameraView->addSubview(arrow);
    // The view's height of 50 is added by updateAppearance when the hint is shown; with 32 for the
    // arrow, 18 remain for the label.
    LayoutConstraint::activate({
        hint->leadingAnchor().constraint(noCameraView->leadingAnchor()),
        hint->trailingAnchor().constraint(noCameraView->trailingAnchor()),
        hint->topAnchor().constraint(noCameraView->topAnchor()),
        arrow->centerXAnchor().constraint(noCameraView->centerXAnchor()),
        arrow->bottomAnchor().constraint(noCameraView->bottomAnchor()),
        arrow->topAnchor().constraint(hint->bottomAnchor()),
        arrow->widthAnchor().constraint(32),
        arrow->heightAnchor().constraint(32),
    });

    // The observer holds the view weakly, so the subscription does not keep it alive, and a
    // notification arriving after its end does nothing.
    std::weak_ptr<ArdenoTabBarView> weakSelf = weakAs<ArdenoTabBarView>();
    stateObservation_ = sys::NotificationCenter::defaultCenter().addObserver(
        SnapNotification::changeState, nullptr, [weakSelf](const sys::Notification&) {
            if (auto self = weakSelf.lock()) {
                self->changeStateIfNeeded();
            }
        });
}

// Drops the previous set before building a new one, so repeated calls do not pile up duplicates;
// the first call finds an empty list. The button must already be inside containerView, because
// constraints need a common ancestor.
void ArdenoTabBarView::constrainSnapButton() {
    LayoutConstraint::deactivate(snapButtonConstraints_);
    snapButtonConstraints_ = {
        snapButton->topAnchor().constraint(containerView->topAnchor()),
        snapButton->bottomAnchor().constraint(containerView->bottomAnchor()),
        snapButton->centerXAnchor().constraint(containerView->centerXAnchor()),
        snapButton->widthAnchor().constraint(120),
        snapButton->heightAnchor().constraint(86),
    };
    LayoutConstraint::activate(snapButtonConstraints_);
}

// The shutter's picture: "snapSelected" on the selected snap tab, else "snap" in the idle grey.
void ArdenoTabBarView::showSnapImage(bool selected) {
    if (selected) {
        snapButton->setImage(picture("snapSelected"), normalState);
        return;
    }
    const auto idle = picture("snap");
    // tinted needs a real picture, so a failed lookup clears the button's image instead of
    // dereferencing null.
    snapButton->setImage(
        idle ? std::make_shared<const Image>(tinted(*idle, colorWithHex("#b9b9b9", 0.7))) : nullptr,
        normalState);
}

void ArdenoTabBarView::updateAppearance() {
    const bool selected = isSelected;
    const bool authorised = cameraAuthorised();
    currentState_ = authorised ? State::snap : State::permission;
    const unsigned options = allowUserInteraction | allowAnimatedContent;
    if (authorised) {
        Animation::transition(*snapButton, 0.3,
                              transitionCrossDissolve | beginFromCurrentState | options,
                              [this, selected] {
                                  // A snap button without a superview means the hint has taken its
                                  // place, so the two are swapped back; otherwise only the picture
                                  // changes.
                                  if (!snapButton->superview()) {
                                      noCameraView->removeFromSuperview();
                                      containerView->addSubview(snapButton);
                                      constrainSnapButton();
                                  }
                                  showSnapImage(selected);
                              });
    } else {
        Animation::transition(
            *containerView, 0.3, transitionCrossDissolve | options, [this, selected] {
                if (selected) {
                    snapButton->removeFromSuperview();
                    containerView->addSubview(noCameraView);
                    noCameraConstraints_ = {
                        noCameraView->leadingAnchor().constraint(containerView->leadingAnchor()),
                        noCameraView->trailingAnchor().constraint(containerView->trailingAnchor()),
                        noCameraView->topAnchor().constraint(containerView->topAnchor()),
                        noCameraView->bottomAnchor().constraint(containerView->bottomAnchor()),
                        noCameraView->heightAnchor().constraint(50),
                    };
                    LayoutConstraint::activate(noCameraConstraints_);
                    return;
                }
                noCameraView->removeFromSuperview();
                containerView->addSubview(snapButton);
                constrainSnapButton();
                showSnapImage(false);
            });
    }
    galleryButton->setEnabled(selected);
    // Setting the constant moves nothing yet; layoutIfNeeded in the animation block below applies
    // it, which makes the container glide. At -65 it ends 15 points above the gallery button,
    // whose top is at 10 + 40 = 50.
    containerBottom_->setConstant(selected ? -65 : 0);
    Animation::animate(0.3, 0, curveLinear | allowAnimatedContent, [this, selected] {
        galleryButton->setAlpha(selected ? 1 : 0);
        layoutIfNeeded();
    });
}

void ArdenoTabBarView::changeStateIfNeeded() {
    const bool authorised = cameraAuthorised();
    if ((authorised && currentState_ == State::snap) ||
        (!authorised && currentState_ == State::permission)) {
        return;
    }
    // The constraint is null until the bar has made it. On the selected tab, gaining access raises
    // the height from 115 to 151; unselected it stays 80.
    if (heightConstraint) {
        heightConstraint->setConstant(height(isSelected, authorised));
    }
    // Applies the new height at once, before updateAppearance starts animating the contents.
    if (auto bar = superview()) {
        bar->layoutIfNeeded();
    }
    updateAppearance();
}

// One button does two jobs: a tap on the unselected tab only asks to be selected, and a photo
// needs another tap once isSelected is true.
void ArdenoTabBarView::makeSnap() {
    if (isSelected) {
        sys::NotificationCenter::defaultCenter().post(SnapNotification::makeSnap);
        return;
    }
    selectTab();
}

void ArdenoTabBarView::openGallery() {
    sys::NotificationCenter::defaultCenter().post(SnapNotification::openGallery);
}

void ArdenoTabBarView::selectTab() {
    // Calling an empty std::function throws, so without a handler the request is dropped.
    if (eventHandler) {
        eventHandler(Action::select);
    }
}

} // namespace velmora
