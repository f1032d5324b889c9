/*
 * Checks which notification payloads yield a deep link and which yield none. A table of payloads
 * is run through three overloads of the parser, which have to agree, and a second test covers
 * launches that bring no usable payload.
 */
#include "Velmora/App/DeepLinkManager.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using sys::notifications::UserInfo;
using sys::notifications::UserInfoValue;

TEST(NotificationParser, ReadsOnlyAURLTextUnderDlFromTextKeyedPayloads) {
    struct Case {
        const char* name;
        UserInfo userInfo;
        std::optional<std::string> link;
    };
    // The last payload has a good link but also an integer key, and that one key makes the parser
    // refuse the payload as a whole.
    const std::vector<Case> cases{
        {"url text",
         {{std::string("dl"), {std::string("https://velmora.app/a")}}},
         "https://velmora.app/a"},
        {"no dl", {{std::string("aps"), {std::string("x")}}}, std::nullopt},
        {"number", {{std::string("dl"), {std::int64_t{5}}}}, std::nullopt},
        {"empty text", {{std::string("dl"), {std::string()}}}, std::nullopt},
        {"integer key beside dl",
         {{std::string("dl"), {std::string("https://velmora.app/a")}}, {std::int64_t{1}, {true}}},
         std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto link = NotificationParser::deepLink(testCase.userInfo);
        EXPECT_EQ(link ? std::optional(link->absoluteString()) : std::nullopt, testCase.link);
        // The same payload is wrapped first in a delivered notification and then in launch
        // options.
        sys::notifications::DeliveredNotification delivered{{"id", {}, std::nullopt}, {}, {}};
        delivered.request.content.userInfo = testCase.userInfo;
        const auto fromNotification = NotificationParser::deepLink(delivered);
        EXPECT_EQ(fromNotification.has_value(), testCase.link.has_value());
        const sys::ui::LaunchOptions options{
            {sys::ui::LaunchOptionsKey::remoteNotification, testCase.userInfo}};
        EXPECT_EQ(NotificationParser::deepLink(options).has_value(), testCase.link.has_value());
    }
}

TEST(NotificationParser, FindsNoLinkWithoutARemoteNotificationAtLaunch) {
    // Covers missing options, options without the notification key, and a number under that key.
    // The wrong type has to give no link and not an exception.
    EXPECT_FALSE(NotificationParser::deepLink(std::optional<sys::ui::LaunchOptions>()));
    EXPECT_FALSE(NotificationParser::deepLink(sys::ui::LaunchOptions{{"other", 1}}));
    EXPECT_FALSE(NotificationParser::deepLink(
        sys::ui::LaunchOptions{{sys::ui::LaunchOptionsKey::remoteNotification, 1}}));
}

} // namespace
} // namespace velmora
