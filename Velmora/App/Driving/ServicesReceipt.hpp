// What the local services received from the app in a scripted run: the app goes to the
// background, as a person leaving it, which ends its session and sends what its analytics and
// diagnostics still hold; the services' status (the base URL "status" of the configuration
// velmora-services writes) is then asked until the analytics service has a signed batch with a
// session and the diagnostics service a batch, or the limit passes.
#pragma once

#include "Velmora/App/Driving/Pace.hpp"
#include "system/foundation/URL.hpp"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace velmora::driving {

// The text `name` of the object `group` in the services' configuration file; none when the
// file has no such text.
std::optional<std::string> configurationText(const std::filesystem::path& configurationFile,
                                             const char* group, const char* name);

// The status URL the configuration file names; none for a file that names none.
std::optional<sys::URL> servicesStatusURL(const std::filesystem::path& configurationFile);

// The count `name` of `service` in the status; 0 when the status has none.
long long receivedCount(const nlohmann::json& status, const char* service, const char* name);

// Whether the status shows the app's events at both services.
bool receivedFromTheApp(const nlohmann::json& status);

// The services' last status (empty when none answered) once the app's events arrived or
// `limit` passed.
nlohmann::json awaitServicesReceipt(const sys::URL& status, const Pace& pace,
                                    std::chrono::seconds limit);

} // namespace velmora::driving
