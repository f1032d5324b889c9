/*
 * Supplies the closures behind a menu that shows the diagnostics user id, the stored setup
 * response and the user facts. live() takes the alert closure ready made, for which
 * presentUserIDAlert() builds a suitable one, and adds two closures that read their data when
 * called. noop() and failing() fill the same three slots with fixed answers, so callers can invoke
 * each slot without checking whether it is set.
 */
#include "libs/diagnostics/SecretMenuHelpers.hpp"

#include "libs/diagnostics/DebugEvent.hpp"
#include "system/ui/AlertController.hpp"
#include "system/ui/Pasteboard.hpp"

namespace lurkwell {

std::function<void()> SecretMenuHelpers::presentUserIDAlert(sys::UUID userID,
                                                            UIApplicationWitness witness) {
    // Nothing is shown until the returned closure is called. The id and the witness are captured
    // by value, so the closure can outlive this call.
    return [userID, witness] {
        const std::string text = userID.uuidString();
        auto alert = sys::ui::make<sys::ui::AlertController>("Lurkwell User ID", text,
                                                             sys::ui::AlertControllerStyle::alert);
        alert->addAction(
            sys::ui::make<sys::ui::AlertAction>("Close", sys::ui::AlertActionStyle::cancel));
        // The handler runs when the button is tapped, after this closure has returned, so it holds
        // its own copy of the text.
        alert->addAction(sys::ui::make<sys::ui::AlertAction>(
            "Copy", sys::ui::AlertActionStyle::defaultStyle,
            [text](sys::ui::AlertAction&) { sys::ui::Pasteboard::general().setString(text); }));
        witness.presentFromTopVC(alert, true);
    };
}

SecretMenuHelpers SecretMenuHelpers::live(std::function<void()> presentUserID,
                                          FileStorage<SetupResponse> setupResponseStorage,
                                          UserInfo userInfo) {
    return SecretMenuHelpers{
        std::move(presentUserID),
        [setupResponseStorage]() -> std::optional<std::string> {
            try {
                // Only the read happens under exclusive access; the formatting below works on the
                // copy that was returned.
                const std::optional<SetupResponse> stored =
                    setupResponseStorage.withExclusiveAccess(
                        true,
                        [](MutexFileHandler<SetupResponse>& handler) { return handler.read(); });
                if (!stored) {
                    return std::nullopt;
                }
                sys::JSONNode document;
                sys::Encoder(document).encode(*stored);
                // Two-space indentation, with non-ASCII characters left unescaped. The replace
                // handler substitutes invalid UTF-8 instead of throwing, which the catch below
                // would turn into no text at all.
                return document.dump(2, ' ', false, sys::JSONNode::error_handler_t::replace);
            } catch (...) {
                return std::nullopt;
            }
        },
        [userInfo] {
            // Asked anew at each call, so the text shows the facts as they are when the menu
            // requests them.
            const bool isVorbin = userInfo.isVorbin();
            const bool isPremium = userInfo.isPremium();
            const std::vector<std::string> experiments = userInfo.experiments();
            return std::string("👉 isVorbin: ") + (isVorbin ? "true" : "false") +
                   "\n\n👉 isPremium: " + (isPremium ? "true" : "false") +
                   "\n\n👉 experiments: " + describeTextList(experiments);
        },
    };
}

SecretMenuHelpers SecretMenuHelpers::noop() {
    return SecretMenuHelpers{
        [] {},
        []() -> std::optional<std::string> { return std::nullopt; },
        [] { return std::string(); },
    };
}

SecretMenuHelpers SecretMenuHelpers::failing(IssueReporter report) {
    // Each closure keeps its own copy of the reporter and calls it before answering.
    return SecretMenuHelpers{
        [report] { report("SecretMenuHelpers.presentUserID()"); },
        [report]() -> std::optional<std::string> {
            report("SecretMenuHelpers.setupResponseFormatted()");
            return std::nullopt;
        },
        [report] {
            report("SecretMenuHelpers.userInfoFormatted()");
            return std::string();
        },
    };
}

} // namespace lurkwell
