// The tab bar's middle item: the snap button. On the selected snap tab it is lifted with a
// gallery button beneath it and takes photos ("MakeSnap"); without camera access it shows a hint
// to pick a picture from the gallery instead. It re-checks camera access when the capture screen
// posts "ChangeTabBarSnapButtonState".
#pragma once

#include "Velmora/Shared/PassThroughView.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/LayoutConstraint.hpp"

#include <functional>

namespace velmora {

namespace SnapNotification {
inline constexpr const char* makeSnap = "MakeSnap";
inline constexpr const char* openGallery = "OpenGallery";
inline constexpr const char* changeState = "ChangeTabBarSnapButtonState";
} // namespace SnapNotification

class ArdenoTabBarView : public PassThroughView {
public:
    enum class Action { select };
    enum class State { snap, permission };

    static constexpr const char* snapButtonIdentifier = "tabBar.snap";
    static constexpr const char* galleryButtonIdentifier = "tabBar.gallery";
    static constexpr const char* noCameraIdentifier = "tabBar.noCamera";

    // The view's height for a selection and camera access: 80, or on the selected snap tab 151
    // with access and 115 without.
    static double height(bool selected, bool cameraAuthorised);
    static bool cameraAuthorised();

    void didInit() override;

    void changeStateIfNeeded();
    void updateAppearance();
    void makeSnap();
    void openGallery();
    void selectTab();

    std::function<void(Action)> eventHandler;
    bool isSelected = false;
    State currentState() const { return currentState_; }
    // The view's own height constraint, made by the bar.
    std::shared_ptr<sys::ui::LayoutConstraint> heightConstraint;

    const std::shared_ptr<sys::ui::Button> snapButton =
        sys::ui::make<sys::ui::Button>(sys::ui::ButtonType::system);
    const std::shared_ptr<sys::ui::Button> galleryButton =
        sys::ui::make<sys::ui::Button>(sys::ui::ButtonType::system);
    const std::shared_ptr<sys::ui::View> noCameraView = sys::ui::make<sys::ui::View>();
    const std::shared_ptr<PassThroughView> containerView = sys::ui::make<PassThroughView>();

private:
    void constrainSnapButton();
    void showSnapImage(bool selected);

    State currentState_ = State::snap;
    std::vector<std::shared_ptr<sys::ui::LayoutConstraint>> snapButtonConstraints_;
    std::vector<std::shared_ptr<sys::ui::LayoutConstraint>> noCameraConstraints_;
    std::shared_ptr<sys::ui::LayoutConstraint> containerBottom_;
    sys::NotificationToken stateObservation_;
};

} // namespace velmora
