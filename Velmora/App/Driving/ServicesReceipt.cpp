/*
 * Sends the app to the background, then polls the services' status until both services report data
 * or the time is up. Each question is an asynchronous request that the caller waits out through
 * `Pace`, with the answer handed over in a locked, shared reply. The status stays loose JSON:
 * whatever is absent or of the wrong type counts as 0, so a failed answer simply leads to another
 * question.
 */
#include "Velmora/App/Driving/ServicesReceipt.hpp"

#include "system/net/UrlSession.hpp"
#include "system/ui/Application.hpp"

#include <fstream>
#include <mutex>

namespace velmora::driving {

namespace {

using Clock = std::chrono::steady_clock;

// How long one question to the status may take, and the pause between two.
constexpr auto askLimit = std::chrono::seconds(5);
constexpr auto pause = std::chrono::seconds(1);

// The status the services answer now, empty when they answer none.
nlohmann::json askStatus(const sys::URL& status, const Pace& pace) {
    struct Reply {
        std::mutex mutex;
        bool done = false;
        nlohmann::json body;
    };
    // Shared with the completion, which may still come after the wait has given up and this
    // function has returned.
    const auto reply = std::make_shared<Reply>();
    sys::net::UrlSession::shared().dataTask(
        sys::net::UrlRequest(status, sys::net::CachePolicy::reloadIgnoringLocalCacheData, askLimit),
        [reply](sys::net::DataTaskResult result) {
            const std::scoped_lock lock(reply->mutex);
            reply->done = true;
            const auto* response = std::get_if<sys::net::HttpResponse>(&result);
            if (response && response->statusCode == 200) {
                // With exceptions off, broken JSON parses to a discarded value, which is no
                // object, so `body` stays null as it does for a status other than 200.
                const auto body = nlohmann::json::parse(response->body, nullptr, false);
                if (body.is_object()) {
                    reply->body = body;
                }
            }
        });
    pace.waitFor(
        [reply] {
            const std::scoped_lock lock(reply->mutex);
            return reply->done;
        },
        askLimit + pause);
    const std::scoped_lock lock(reply->mutex);
    return reply->body;
}

} // namespace

long long receivedCount(const nlohmann::json& status, const char* service, const char* name) {
    const auto found = status.is_object() ? status.find(service) : status.end();
    if (found == status.end() || !found->is_object()) {
        return 0;
    }
    // `value` throws on anything but an object, hence the check above. A count written as text or
    // as a fraction gives 0.
    const auto value = found->value(name, nlohmann::json());
    return value.is_number_integer() ? value.get<long long>() : 0;
}

std::optional<std::string> configurationText(const std::filesystem::path& configurationFile,
                                             const char* group, const char* name) {
    std::ifstream in(configurationFile);
    const auto document = nlohmann::json::parse(in, nullptr, false);
    // A file that cannot be opened also ends here, as its parse is discarded. `contains` comes
    // first because indexing a const object with an absent key is undefined.
    if (!document.is_object() || !document.contains(group) || !document[group].is_object()) {
        return std::nullopt;
    }
    const auto text = document[group].value(name, nlohmann::json());
    return text.is_string() ? std::optional(text.get<std::string>()) : std::nullopt;
}

std::optional<sys::URL> servicesStatusURL(const std::filesystem::path& configurationFile) {
    const auto status = configurationText(configurationFile, "baseURLs", "status");
    return status ? sys::URL::fromString(*status) : std::nullopt;
}

bool receivedFromTheApp(const nlohmann::json& status) {
    return receivedCount(status, "analytics", "batches") > 0 &&
           receivedCount(status, "analytics", "sessions") > 0 &&
           receivedCount(status, "diagnostics", "batches") > 0;
}

nlohmann::json awaitServicesReceipt(const sys::URL& status, const Pace& pace,
                                    std::chrono::seconds limit) {
    sys::ui::Application::shared().enterBackground();
    const auto end = Clock::now() + limit;
    nlohmann::json last = askStatus(status, pace);
    // The time is checked between questions, so even a limit of 0 asks once, and the last round
    // can overrun: a 1 s pause, then up to 6 s for the answer.
    while (!receivedFromTheApp(last) && Clock::now() < end) {
        pace.waitFor([] { return false; }, pause);
        last = askStatus(status, pace);
    }
    return last;
}

} // namespace velmora::driving
