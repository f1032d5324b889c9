// What the staff menu shows about the diagnostics client of this installation.
#pragma once

#include "libs/diagnostics/FileStorage.hpp"
#include "libs/diagnostics/SetupResponse.hpp"
#include "libs/diagnostics/UIApplicationWitness.hpp"
#include "libs/diagnostics/UnimplementedCall.hpp"
#include "libs/diagnostics/UserInfo.hpp"
#include "system/foundation/UUID.hpp"

#include <functional>
#include <optional>
#include <string>

namespace lurkwell {

struct SecretMenuHelpers {
    // Shows the diagnostics user id in an alert; main thread only.
    std::function<void()> presentUserID;
    // The stored setup response of the diagnostics service as readable JSON, or nothing.
    std::function<std::optional<std::string>()> setupResponseFormatted;
    // The user facts that the sampling rules read, as a short text.
    std::function<std::string()> userInfoFormatted;

    // An alert "Lurkwell User ID" showing the id, with "Close" and "Copy" (which puts the id on
    // the general pasteboard), presented through the witness.
    static std::function<void()> presentUserIDAlert(sys::UUID userID, UIApplicationWitness witness);
    // presentUserID as given; the stored setup response as indented JSON with sorted keys
    // (waiting for the file's lock; nothing on any failure); the user facts as
    // "👉 isVorbin: …\n\n👉 isPremium: …\n\n👉 experiments: [\"…\", …]".
    static SecretMenuHelpers live(std::function<void()> presentUserID,
                                  FileStorage<SetupResponse> setupResponseStorage,
                                  UserInfo userInfo);
    // Shows nothing, answers no setup response and the empty text.
    static SecretMenuHelpers noop();
    // Reports each call ("SecretMenuHelpers.presentUserID()"), then answers as the no-op form.
    static SecretMenuHelpers failing(IssueReporter report = reportUnimplementedCall);
};

} // namespace lurkwell
