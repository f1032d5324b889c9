// What a local notification shows. Copies share one user-info box, so a write through one copy
// is seen by all.
#pragma once

#include "libs/foundation/Synchronized.hpp"
#include "system/notifications/NotificationRequest.hpp"
#include "system/notifications/UserInfoValue.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace torvusernotifications {

using Attachment = sys::notifications::NotificationAttachment;
using Sound = sys::notifications::NotificationSound;
using UserInfo = sys::notifications::UserInfo;

// Strings, attachments and options are duplicated when a content is copied; only userInfo is held
// by pointer.
struct Content {
    // The parameters run title, body, subtitle, while the members run title, subtitle, body, so
    // positional callers must follow this signature. Arguments from badge on may be left out and
    // then stay absent. Each call builds a new user-info box, so contents constructed separately
    // never see each other's writes, even when given equal maps.
    Content(std::string title, std::string body, std::optional<std::string> subtitle,
            std::vector<Attachment> attachments, UserInfo userInfo,
            std::optional<std::int64_t> badge = std::nullopt,
            std::optional<std::string> categoryIdentifier = std::nullopt,
            std::optional<std::string> launchImageName = std::nullopt,
            std::optional<Sound> sound = std::nullopt,
            std::optional<std::string> threadIdentifier = std::nullopt,
            std::optional<std::string> summaryArgument = std::nullopt,
            std::optional<std::int64_t> summaryArgumentCount = std::nullopt,
            std::optional<std::string> targetContentIdentifier = std::nullopt)
        : title(std::move(title))
        , subtitle(std::move(subtitle))
        , body(std::move(body))
        , attachments(std::move(attachments))
        , userInfo(std::make_shared<tamblin::Synchronized<UserInfo>>(std::move(userInfo)))
        , badge(badge)
        , categoryIdentifier(std::move(categoryIdentifier))
        , launchImageName(std::move(launchImageName))
        , sound(std::move(sound))
        , threadIdentifier(std::move(threadIdentifier))
        , summaryArgument(std::move(summaryArgument))
        , summaryArgumentCount(summaryArgumentCount)
        , targetContentIdentifier(std::move(targetContentIdentifier)) {}

    // The user info as it is now.
    UserInfo currentUserInfo() const {
        // The lambda returns the map by value, so the caller gets a snapshot; later writes to the
        // box do not change it.
        return userInfo->read([](const UserInfo& map) { return map; });
    }

    std::string title;
    std::optional<std::string> subtitle;
    std::string body;
    std::vector<Attachment> attachments;
    // A const Content does not protect the map, because only the pointer becomes const.
    // currentUserInfo dereferences it unchecked, so it must stay non-null; a moved-from content
    // has lost its box.
    std::shared_ptr<tamblin::Synchronized<UserInfo>> userInfo;
    std::optional<std::int64_t> badge;
    std::optional<std::string> categoryIdentifier;
    std::optional<std::string> launchImageName;
    // Absent: the system's default sound once scheduled.
    std::optional<Sound> sound;
    std::optional<std::string> threadIdentifier;
    std::optional<std::string> summaryArgument;
    // An absent count comes back as 0 after a round trip through the system's content, as
    // ConversionTests expects.
    std::optional<std::int64_t> summaryArgumentCount;
    std::optional<std::string> targetContentIdentifier;
};

} // namespace torvusernotifications
