// The notice a video card shows before the first video plays: playback runs in the video
// service's embedded player, so it links to the service owner's privacy policy and the
// service's terms and asks the user to agree. Agreeing is stored for good; nothing of the video
// service is requested before it.
#pragma once

#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/URL.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <string>

namespace velmora {

class YouTubePrivacyPolicyViewController : public sys::ui::ViewController {
public:
    /// The user default of the acceptance: the product name and ".keys.PrivacyPolicyStorageKey".
    static std::string storageKey();
    static constexpr const char* agreeIdentifier = "PrivacyPolicy.agree";
    static constexpr const char* cancelIdentifier = "PrivacyPolicy.cancel";
    static constexpr const char* imageIdentifier = "PrivacyPolicy.image";

    /// "https://policies.google.com/privacy?hl=en".
    static const sys::URL& privacyPolicyURL();
    /// "https://www.youtube.com/t/terms".
    static const sys::URL& termsURL();
    /// Whether the user has agreed (an absent value reads as false).
    static bool isAccepted(const sys::UserDefaults& defaults = sys::UserDefaults::standard());
    /// The card's size: 310 × 563 on a 4-inch phone, 570 × 598 on a tablet, else 343 × 593.
    static sys::ui::Size cardSize();

    /// The acceptance is stored in `defaults`.
    explicit YouTubePrivacyPolicyViewController(
        sys::UserDefaults defaults = sys::UserDefaults::standard())
        : defaults_(std::move(defaults)) {}

    void viewDidLoad() override;

    void openPolicyAction();
    void openTermsAction();
    /// Stores the acceptance (written at once), then closes; `completion(true)` after closing.
    void agreeAction();
    /// Closes without storing anything; `completion(false)` after closing.
    void cancelAction();

    std::function<void(bool)> completion;
    std::shared_ptr<sys::ui::View> card;

private:
    void close(bool agreed);

    sys::UserDefaults defaults_;
};

} // namespace velmora
