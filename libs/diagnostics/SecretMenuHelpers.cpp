#include "libs/diagnostics/SecretMenuHelpers.hpp"

namespace lurkwell {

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
