#include "libs/diagnostics/SecretMenuHelpers.hpp"

#include "libs/diagnostics/DebugEvent.hpp"

namespace lurkwell {

SecretMenuHelpers SecretMenuHelpers::live(std::function<void()> presentUserID,
                                          FileStorage<SetupResponse> setupResponseStorage,
                                          UserInfo userInfo) {
    return SecretMenuHelpers{
        std::move(presentUserID),
        [setupResponseStorage]() -> std::optional<std::string> {
            try {
                const std::optional<SetupResponse> stored =
                    setupResponseStorage.withExclusiveAccess(
                        true,
                        [](MutexFileHandler<SetupResponse>& handler) { return handler.read(); });
                if (!stored) {
                    return std::nullopt;
                }
                sys::JSONNode document;
                sys::Encoder(document).encode(*stored);
                return document.dump(2, ' ', false, sys::JSONNode::error_handler_t::replace);
            } catch (...) {
                return std::nullopt;
            }
        },
        [userInfo] {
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
