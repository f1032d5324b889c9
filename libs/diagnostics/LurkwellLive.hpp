// The inputs of the live diagnostics client, Lurkwell::live.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/diagnostics/UIApplicationWitness.hpp"
#include "libs/diagnostics/UserID.hpp"
#include "libs/storage/Storages/SecretsStorage.hpp"

#include <functional>
#include <optional>
#include <string>

namespace lurkwell {

struct Lurkwell::LiveInputs {
    // Names the app in the upload path; the app id when absent.
    std::optional<std::string> eventsAppID;
    // Names the app in the setup request.
    std::string appID;
    // Production when absent.
    std::optional<Environment> environment;
    storages::SecretsStorage secretsStorage;
    UserInfo userInfo;
    AssertionFailureClosure assertionFailureClosure;
    std::function<bool()> shouldSendEventsWhenSetupResponseNotPresent;
    UIApplicationWitness applicationWitness = UIApplicationWitness::live();
};

} // namespace lurkwell
