/*
 * Runs the legal acceptance screen: it prepares the texts and links, sends the acceptance and
 * closes when done. A tap on accept sets the status to ongoing, starts the request on the main
 * loop and sets a timer that marks a slow request. The outcome comes back to sendSucceeded, which
 * dismisses, or to sendFailed, which offers a retry through the same tap handler. requestStatus_
 * and attempt_ tie these steps together: one blocks overlapping sends, the other tells an old
 * timer from the current one.
 */
#include "libs/legal/Implementation/LegalAcceptanceVC.hpp"

#include "libs/legal/Implementation/ErrorText.hpp"
#include "libs/legal/Implementation/LegalAnalytics.hpp"
#include "libs/legal/Interface/Localizable.hpp"
#include "system/foundation/DateFormatter.hpp"
#include "system/foundation/TimeZone.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Task.hpp"
#include "system/runtime/Timer.hpp"
#include "system/ui/AlertController.hpp"
#include "system/ui/Animation.hpp"

#include <chrono>

namespace torvlegal {
namespace {

using namespace LegalAcceptanceClient;

constexpr auto longRequestDelay = std::chrono::seconds(2);

std::string buttonText(const Kind& kind) {
    if (std::holds_alternative<FirstAcceptance>(kind)) {
        return Localizable::LegalScreen::Cta::acceptAndContinue();
    }
    if (std::holds_alternative<PrivacyPolicyUpdate>(kind)) {
        return Localizable::LegalScreen::Cta::gotIt();
    }
    // Reached for a terms update, alone or together with the privacy notice.
    return Localizable::LegalScreen::Cta::agree();
}

// Sends on the main loop; `finished` gets the screen back (weakly) and the failure, if any.
sys::Task<>
send(std::weak_ptr<LegalAcceptanceVC> weakScreen,
     LegalAcceptanceVC::SendLegalAcceptance sendLegalAcceptance, Kind kind,
     std::function<void(std::weak_ptr<LegalAcceptanceVC>, std::optional<std::string>)> finished) {
    // The failure is kept as text and handed on after the try block, so finished is called once
    // whether the request succeeds or throws.
    std::optional<std::string> failure;
    try {
        co_await sendLegalAcceptance(std::move(kind));
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    finished(std::move(weakScreen), std::move(failure));
}

} // namespace

std::optional<sys::URL> documentLink(const LegalAcceptanceConfiguration::LegalUrlKind& kind,
                                     const sys::URL& backendURL) {
    // A custom address is left to linkURL. The backend's own address is used only when its scheme
    // is "https"; with "http", for example, there is no link.
    if (std::holds_alternative<LegalAcceptanceConfiguration::CustomURL>(kind)) {
        return linkURL(kind, backendURL);
    }
    if (backendURL.scheme() == "https") {
        return backendURL;
    }
    return std::nullopt;
}

std::string formattedEffectiveDate(const std::optional<sys::Date>& date,
                                   const sys::Locale& locale) {
    if (!date) {
        return {};
    }
    // US puts the month first, CN and CA put the year first, and other regions put the day first.
    // A missing region compares unequal to all three codes and so also gets the day first.
    const std::optional<std::string> region = locale.regionCode();
    const char* pattern = region == "US"                     ? "MM-dd-yyyy"
                          : region == "CN" || region == "CA" ? "yyyy-MM-dd"
                                                             : "dd-MM-yyyy";
    return sys::DateFormatter(pattern, locale.identifier, sys::TimeZone::current().identifier)
        .string(*date);
}

std::string acceptanceText(const LegalAcceptance& acceptance, const sys::Locale& locale) {
    const Kind& kind = acceptance.acceptanceKind;
    const Metadata& metadata = acceptance.acceptanceMetadata;
    if (std::holds_alternative<FirstAcceptance>(kind)) {
        return Localizable::LegalScreen::Intro::text();
    }
    if (std::holds_alternative<PrivacyPolicyUpdate>(kind)) {
        return Localizable::LegalScreen::Update::Text::pp();
    }
    // Only the texts about new terms carry a date. When the date is missing this is an empty
    // string, which is passed on as it is.
    const std::string date = formattedEffectiveDate(metadata.termsOfServiceEffectiveDate, locale);
    if (std::holds_alternative<TermsOfServiceUpdate>(kind)) {
        // The backend's message replaces the built-in text for a terms update alone; the combined
        // update below does not use it.
        return metadata.legalUpdateMessage.value_or(
            Localizable::LegalScreen::Update::Text::tos(date));
    }
    return Localizable::LegalScreen::Update::Text::ppTos(date);
}

LegalAcceptanceVC::LegalAcceptanceVC(LegalAcceptance legalAcceptance,
                                     SendLegalAcceptance sendLegalAcceptance,
                                     SkipTermsOfServiceAcceptance skipTermsOfServiceAcceptance,
                                     LegalAcceptanceConfiguration configuration,
                                     vesko::VeskoWitness vesko, lurkwell::Lurkwell lurkwell,
                                     std::function<void()> onDismissal)
    : legalAcceptance_(std::move(legalAcceptance))
    , sendLegalAcceptance_(std::move(sendLegalAcceptance))
    , skipTermsOfServiceAcceptance_(std::move(skipTermsOfServiceAcceptance))
    , configuration_(std::move(configuration))
    , vesko_(std::move(vesko))
    , lurkwell_(std::move(lurkwell))
    , onDismissal_(std::move(onDismissal)) {
    setModalPresentationStyle(sys::ui::ModalPresentationStyle::fullScreen);
}

void LegalAcceptanceVC::loadView() {
    const Metadata& metadata = legalAcceptance_.acceptanceMetadata;
    legalView_ = sys::ui::make<LegalAcceptanceView>(LegalAcceptanceViewInputs{
        documentLink(configuration_.privacyPolicyURLKind, metadata.privacyPolicyURL),
        documentLink(configuration_.termsOfServiceURLKind, metadata.termsOfServiceURL),
        legalAcceptance_.acceptanceKind, configuration_, acceptanceText(legalAcceptance_),
        buttonText(legalAcceptance_.acceptanceKind)});
    const std::weak_ptr<LegalAcceptanceVC> weakSelf = weakAs<LegalAcceptanceVC>();
    // Both handlers hold the screen weakly, so the view's callbacks do not keep it alive.
    legalView_->handleAcceptTap = [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->handleAcceptTap();
        }
    };
    legalView_->handleCloseTap = [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->handleCloseTap();
        }
    };
    setView(legalView_);
}

void LegalAcceptanceVC::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Sent on each appearance, not once per screen.
    trackLegalEvent(Shown{legalAcceptance_.acceptanceKind}, vesko_, lurkwell_);
}

unsigned LegalAcceptanceVC::supportedInterfaceOrientations() const {
    return configuration_.orientation.value_or(ViewController::supportedInterfaceOrientations());
}

void LegalAcceptanceVC::setRequestStatus(LegalRequestStatus status) {
    // The stored status changes at once, so a second tap is judged by the new value even before
    // the posted block has updated the view.
    requestStatus_ = status;
    const std::weak_ptr<LegalAcceptanceVC> weakSelf = weakAs<LegalAcceptanceVC>();
    sys::mainLoop().post([weakSelf, status] {
        const auto self = weakSelf.lock();
        // By the time the block runs the screen may be gone, and the status can also be set before
        // loadView has made a view.
        if (!self || !self->legalView_) {
            return;
        }
        const auto view = self->legalView_;
        view->setRequestStatus(status);
        status.acceptsTaps() ? view->loadingSpinner->stopAnimating()
                             : view->loadingSpinner->startAnimating();
        // The closure holds the view itself, so the view outlives the screen if the animation
        // still needs it.
        sys::ui::Animation::animate(0.3, 0, sys::ui::AnimationOptions::beginFromCurrentState,
                                    [view] { view->updateVisibility(); });
        view->setNeedsLayout();
    });
}

void LegalAcceptanceVC::handleAcceptTap() {
    if (!requestStatus_.acceptsTaps()) {
        return;
    }
    // Numbers this send so that its timer can recognise it. If the first send fails after 1 second
    // and a retry starts at 1.5, the first timer fires at 2, finds attempt 2 instead of 1 and does
    // nothing; the retry's own timer fires at 3.5.
    const std::uint64_t attempt = ++attempt_;
    setRequestStatus({LegalRequestStatus::Ongoing{false}});
    const std::weak_ptr<LegalAcceptanceVC> weakSelf = weakAs<LegalAcceptanceVC>();
    // The send gets its own copies of the function and the kind, so the request does not depend on
    // the screen staying alive. The result is dropped if the screen is gone by then.
    sys::spawn(
        sys::mainLoop(),
        send(weakSelf, sendLegalAcceptance_, legalAcceptance_.acceptanceKind,
             [](std::weak_ptr<LegalAcceptanceVC> weakScreen, std::optional<std::string> failure) {
                 const auto screen = weakScreen.lock();
                 if (!screen) {
                     return;
                 }
                 failure ? screen->sendFailed(*failure) : screen->sendSucceeded();
             }));
    sys::Timer::once(longRequestDelay, sys::mainLoop(), [weakSelf, attempt] {
        const auto self = weakSelf.lock();
        if (!self || self->attempt_ != attempt) {
            return;
        }
        // A request that has already ended has moved the status on to Success or Failure, and this
        // check keeps the timer from overwriting that.
        if (self->requestStatus_ == LegalRequestStatus{LegalRequestStatus::Ongoing{false}}) {
            self->setRequestStatus({LegalRequestStatus::Ongoing{true}});
        }
    });
}

void LegalAcceptanceVC::sendSucceeded() {
    setRequestStatus({LegalRequestStatus::Success{}});
    trackLegalEvent(Accepted{legalAcceptance_.acceptanceKind}, vesko_, lurkwell_);
    dismissAndFinish();
}

void LegalAcceptanceVC::sendFailed(const std::string& error) {
    // The status leaves Ongoing before the alert is shown, because a retry passes through the
    // acceptsTaps check in handleAcceptTap again.
    setRequestStatus({LegalRequestStatus::Failure{}});
    // The error text goes to the event only; the alert shows fixed, localised wording.
    trackLegalEvent(Error{error}, vesko_, lurkwell_);
    const auto alert = sys::ui::make<sys::ui::AlertController>(
        Localizable::LegalScreen::Alert::title(), Localizable::LegalScreen::Alert::message(),
        sys::ui::AlertControllerStyle::alert);
    const std::weak_ptr<LegalAcceptanceVC> weakSelf = weakAs<LegalAcceptanceVC>();
    alert->addAction(sys::ui::make<sys::ui::AlertAction>(Localizable::LegalScreen::Alert::retry(),
                                                         sys::ui::AlertActionStyle::defaultStyle,
                                                         [weakSelf](sys::ui::AlertAction&) {
                                                             if (auto self = weakSelf.lock()) {
                                                                 self->handleAcceptTap();
                                                             }
                                                         }));
    // Cancel has no handler of its own, so nothing is sent and the legal screen stays up.
    alert->addAction(sys::ui::make<sys::ui::AlertAction>(Localizable::LegalScreen::Alert::cancel(),
                                                         sys::ui::AlertActionStyle::cancel));
    present(alert, true);
}

void LegalAcceptanceVC::handleCloseTap() {
    // Only an update of the terms alone may be put off; for the other kinds a close tap is
    // ignored.
    if (!std::holds_alternative<TermsOfServiceUpdate>(legalAcceptance_.acceptanceKind)) {
        return;
    }
    try {
        skipTermsOfServiceAcceptance_();
    } catch (...) {
        // A skip that cannot be recorded still closes the screen.
    }
    trackLegalEvent(Dismissed{}, vesko_, lurkwell_);
    dismissAndFinish();
}

void LegalAcceptanceVC::dismissAndFinish() {
    const std::weak_ptr<LegalAcceptanceVC> weakSelf = weakAs<LegalAcceptanceVC>();
    // onDismissal_ runs from the completion of the dismissal, not at the moment of the tap.
    dismiss(true, [weakSelf] {
        const auto self = weakSelf.lock();
        if (!self || !self->onDismissal_) {
            return;
        }
        // The callback is moved out and the member cleared before the call, so it runs at most
        // once, even if it leads back here or a second dismissal completes.
        const std::function<void()> onDismissal = std::exchange(self->onDismissal_, nullptr);
        onDismissal();
    });
}

} // namespace torvlegal
