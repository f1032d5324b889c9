// The capture screen, root of the snap tab: the live camera picture with the viewfinder over
// it. The shutter takes a photo, which is cut to the viewfinder, shrunk to fit 1024 × 1024,
// sent as JPEG for recognition, stored in the history and shown on the problem card; the card's
// button solves it and the solution pager opens with the solutions. A library picture takes the
// same road through the crop screen. One state at a time decides what the screen shows.
#pragma once

#include "Velmora/Capture/CropImageViewController.hpp"
#include "Velmora/Capture/EquationCardView.hpp"
#include "Velmora/Capture/FinderView.hpp"
#include "Velmora/Solving/InputEquation.hpp"
#include "Velmora/Solving/MathPixService.hpp"
#include "Velmora/Solving/Solution.hpp"
#include "system/camera/CaptureSession.hpp"
#include "system/camera/ImagePickerController.hpp"
#include "system/camera/VideoPreviewLayer.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/net/PathMonitor.hpp"
#include "system/sdk/rx/Disposable.hpp"
#include "system/sdk/rx/Single.hpp"
#include "system/ui/ViewController.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// What the capture screen talks to; `live` gives the app's.
struct CaptureEnvironment {
    // Sends the JPEG bytes for recognition; the completion runs once, on the main queue. Gives
    // the action that cancels the request.
    using Recognize = std::function<std::function<void()>(const sys::Data& jpeg,
                                                          MathPixService::Completion completion)>;
    using Solve = std::function<sys::rx::Single<std::vector<Solution>>(const std::string& query)>;

    std::function<std::shared_ptr<sys::net::PathMonitor>()> makePathMonitor;
    Recognize recognize;
    Solve solutions;
    // Stores the recognised problem in the history; throws when the records database cannot
    // be used.
    std::function<void(const InputEquation&)> saveToHistory;
    // Hears failures the user is not shown (a history that cannot be written).
    std::function<void(const std::string&)> reportDiagnostic;
    // Sends the analytics event of the home page shown.
    std::function<void()> trackHomePageDisplayed;

    // The app's: the live network path, the recognition client, a solutions repository made
    // on the first solve, the records database opened on the first record.
    static CaptureEnvironment live();
};

class CameraViewController : public sys::ui::ViewController,
                             public sys::camera::PhotoCaptureDelegate,
                             public sys::camera::ImagePickerControllerDelegate,
                             public FinderViewDelegate,
                             public CropImageViewControllerDelegate {
public:
    enum class UIState { photo = 0, recognize = 1, verify = 2, error = 3 };
    static std::optional<UIState> stateFromRawValue(int raw);

    static constexpr const char* FLASH_ON = "flashOn";

    CameraViewController();
    explicit CameraViewController(CaptureEnvironment environment);
    ~CameraViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(sys::ui::Size size) override;
    bool prefersStatusBarHidden() const override;

    // Entry points.
    void snapPhoto() { takePhoto(); }
    void openGallery();
    void solveEquation();
    void openMenu();
    void toggleFlash() { toggleTorch(); }
    void focusCameraWithPoint(sys::ui::Point point) override { focusCamera(point); }
    // A memory warning: the solve in flight is dropped and the card's button enabled again.
    void didReceiveMemoryWarning();

    void setupFinderView();
    // Shows or removes the camera-permission overlay by camera access and has the tab bar's
    // snap button follow that access ("ChangeTabBarSnapButtonState"): at load, at each return
    // to the foreground and when the overlay's button was granted access.
    void refreshCameraAccess();
    void updateTitle();
    void solve(const std::string& query);
    void takePhoto();
    void setupCamera();
    // Torch off; throws `sys::camera::CaptureDeviceError` when the camera cannot be locked.
    void turnTorchOff();
    void toggleTorch();
    void focusCamera(sys::ui::Point point);
    void showPhotoState();
    void showRecognizeState();
    void showVerifyState();
    void showErrorState();
    void setUIState(UIState state);
    void recognize(const sys::ui::Image& image);
    std::optional<sys::ui::Image> cropToViewfinder(const sys::ui::Image& image) const;
    void updatePreviewOrientation();
    void showCropScreen(const sys::ui::Image& image);
    void closeCropScreen();

    // Capture, picker and crop callbacks.
    void photoOutputDidFinishProcessingPhoto(sys::camera::PhotoOutput& output,
                                             const sys::camera::CapturePhoto& photo,
                                             std::exception_ptr error) override;
    void imagePickerDidFinishPicking(sys::camera::ImagePickerController& picker,
                                     const sys::camera::PickedMedia& media) override;
    void imagePickerDidCancel(sys::camera::ImagePickerController& picker) override;
    void cropImageViewControllerDidCancel(CropImageViewController& crop) override;
    void cropImageViewControllerDidRender(CropImageViewController& crop,
                                          const sys::ui::Image& image,
                                          sys::ui::Rect finderRect) override;

    // Outlets, built in code.
    std::shared_ptr<sys::ui::Button> flashButton;
    std::shared_ptr<sys::ui::View> previewView;
    std::shared_ptr<sys::ui::View> viewStatusText;
    std::shared_ptr<sys::ui::Label> viewStatusTextLabel;
    std::shared_ptr<sys::ui::View> equationCardContainer;
    std::shared_ptr<EquationCardView> equationCard;
    std::shared_ptr<sys::ui::Button> leftNavButton;
    std::shared_ptr<sys::ui::View> bannerSpaceView;
    std::shared_ptr<sys::ui::View> finderViewContainer;
    std::shared_ptr<FinderView> finderView;

    std::shared_ptr<sys::camera::CaptureSession> session;
    std::shared_ptr<sys::camera::PhotoOutput> photoOutput;
    std::shared_ptr<sys::camera::VideoPreviewLayer> videoPreviewLayer;

    bool isInternetAvailable = false;
    UIState currentUIState = UIState::photo;
    std::optional<InputEquation> inputEquation;
    std::weak_ptr<CropImageViewController> cropImageViewController;
    std::weak_ptr<sys::ui::View> camearNoPermissionView;
    bool homePageDisplayedAlreadyTracked = false;

    // Whether a recognition request is in flight, and the number of requests sent.
    bool isRecognizing() const { return static_cast<bool>(mathPixRequest_); }
    std::uint64_t recognitionRequests() const { return recognitionGeneration_; }
    // Why the last recognition that came back brought no problem, when its client failed (a
    // time-out, the service's refusal); none once a problem came. The screen tells the person
    // every failure alike.
    const std::optional<MathPixError>& recognitionError() const { return recognitionError_; }

    // Shows the localized text of `key` in a snackbar at the foot of the screen, above the tab
    // bar.
    void showSnackbar(const std::string& key);

private:
    // The banner space covers the screen's foot: the home indicator's inset or the tab bar.
    void layOutBannerSpace();
    void handleRecognition(std::uint64_t generation, MathPixService::Result result);
    void failRecognition();
    void storeInHistory(const InputEquation& equation);
    void showSolution(std::vector<Solution> solutions);
    void layoutStatusText();
    bool cameraAuthorized() const;
    bool flashAvailable() const;
    void setCropControlsShown(bool shown);
    // Shows the named picture on a button (its accessibility label names it).
    static void setButtonImage(sys::ui::Button& button, const std::string& name);

    CaptureEnvironment environment_;
    std::shared_ptr<sys::net::PathMonitor> reachability_;
    bool reachabilityStarted_ = false;
    std::vector<sys::NotificationToken> observers_;
    std::optional<sys::rx::Disposable> disposable_;
    std::uint64_t solveGeneration_ = 0;
    std::function<void()> mathPixRequest_;
    std::uint64_t recognitionGeneration_ = 0;
    std::optional<MathPixError> recognitionError_;
    bool historyFailureReported_ = false;
};

} // namespace velmora
