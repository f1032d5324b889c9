/*
 * Turns an information event, held as a variant with one alternative for each kind, into a
 * diagnostics event and hands it to the client. track calls debugEvent, which joins a fixed prefix
 * with categories() and attaches info(); both visit the same variant, so a new alternative needs a
 * handler in each. Download events nest a second variant, which two helpers visit in the same way.
 */
#include "libs/webapp/Implementation/Events/InfoDebugEvent.hpp"

namespace wirelet {
namespace {

// Merges lambdas into one visitor by inheriting their call operators. std::visit must be able to
// call it for each alternative, so a forgotten case fails to compile.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

using Object = tamblin::JSONValue::Object;
using Download = InfoDebugEvent::DownloadManagerEvent;

std::string downloadEventName(const Download& download) {
    return std::visit(
        Overloaded{
            [](const Download::ConfigDecoded&) -> std::string { return "config_decoded"; },
            [](const Download::Exception&) -> std::string { return "exception"; },
            [](Download::Plain plain) -> std::string {
                switch (plain) {
                case Download::Plain::deletedOldCachedVersion:
                    return "deleted_old_cached_version";
                case Download::Plain::usingCachedWebApp:
                    return "using_cached_web_app";
                case Download::Plain::usingDownloadedWebApp:
                    return "using_downloaded_web_app";
                case Download::Plain::usingHardCodedWebApp:
                    return "using_hard_coded_web_app";
                case Download::Plain::webAppDownloadCompleted:
                    return "web_app_download_completed";
                }
                // Reached just for a value that has no case above. A new enumerator without its
                // own case still compiles and would be reported under this name.
                return "unknown";
            },
        },
        download.event);
}

Object downloadEventInfo(const Download& download) {
    return std::visit(Overloaded{
                          [](const Download::ConfigDecoded& e) {
                              return Object{{"url", e.url.absoluteString()}};
                          },
                          [](const Download::Exception& e) { return Object{{"error", e.error}}; },
                          [](Download::Plain) { return Object{}; },
                      },
                      download.event);
}

} // namespace

// A download event gives two names, the others one: a decoded config ends up under "wirelet",
// "ios-library", "download_manager", "config_decoded".
std::vector<std::string> InfoDebugEvent::categories() const {
    using Names = std::vector<std::string>;
    return std::visit(
        Overloaded{
            [](const Download& e) { return Names{"download_manager", downloadEventName(e)}; },
            [](const EvaluateTriggerCalled&) { return Names{"evaluate_trigger_called"}; },
            [](const EvaluateTriggerSucceeded&) { return Names{"evaluate_trigger_succeeded"}; },
            [](const ExposedFunctionAdded&) { return Names{"exposed_function_added"}; },
            [](const ExposedFunctionCalled&) { return Names{"exposed_function_called"}; },
            [](const WebFunctionCalled&) { return Names{"web_function_called"}; },
            [](const WebFunctionResponded&) { return Names{"web_function_responded"}; },
        },
        event);
}

// Function names go under "function_id" here, while LurkwellEvent::info() uses "function_name".
tamblin::JSONValue::Object InfoDebugEvent::info() const {
    return std::visit(
        Overloaded{
            [](const Download& e) { return downloadEventInfo(e); },
            [](const EvaluateTriggerCalled& e) { return Object{{"trigger", e.trigger}}; },
            [](const EvaluateTriggerSucceeded& e) { return Object{{"trigger", e.trigger}}; },
            [](const ExposedFunctionAdded& e) { return Object{{"function_id", e.functionName}}; },
            [](const ExposedFunctionCalled& e) { return Object{{"function_id", e.functionName}}; },
            [](const WebFunctionCalled& e) {
                // WebFunctionResponded carries only the callback id, so this pair is what links a
                // response back to a function name.
                return Object{{"function_id", e.functionName}, {"callback_id", e.callbackId}};
            },
            [](const WebFunctionResponded& e) { return Object{{"callback_id", e.callbackId}}; },
        },
        event);
}

lurkwell::DebugEvent InfoDebugEvent::debugEvent() const {
    std::vector<std::string> path{"wirelet", "ios-library"};
    for (auto& name : categories()) {
        path.push_back(std::move(name));
    }
    return lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::info, std::move(path), std::nullopt,
                                std::nullopt, info());
}

// The macros expand here, so the reported place is this function and not its caller; events are
// told apart by their categories and info.
void track(const lurkwell::Lurkwell& lurkwell, const InfoDebugEvent& event) {
    lurkwell.track(event.debugEvent(), __FILE_NAME__, "track", __LINE__);
}

} // namespace wirelet
