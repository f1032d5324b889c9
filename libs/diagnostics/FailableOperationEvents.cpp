/*
 * Derives new events from a given one, which stays unchanged. Each result is built by the
 * DebugEvent constructor, so changed categories go through its check again. endEvent extends
 * withStatus with the texts of a failure.
 */
#include "libs/diagnostics/FailableOperationEvents.hpp"

#include "libs/diagnostics/ErrorCode.hpp"
#include "libs/foundation/DictionaryHelpers.hpp"

namespace lurkwell {

DebugEvent withCategoriesInFront(const std::vector<std::string>& prefix, const DebugEvent& event) {
    // The prefix "app" before the categories "net" and "load" gives "app", "net", "load".
    std::vector<std::string> categories = prefix;
    categories.insert(categories.end(), event.categories.begin(), event.categories.end());
    return DebugEvent(event.severity, std::move(categories), event.description, event.errorCode,
                      event.info);
}

DebugEvent withDefaultInfo(const ValueProviders& providers, const DebugEvent& event) {
    tamblin::JSONValue::Object info = event.info;
    for (const auto& [key, provide] : providers) {
        tamblin::JSONValue value = provide(); // every provider runs once per event
        // try_emplace leaves an existing entry alone, which is what lets the event win.
        info.try_emplace(key, std::move(value));
    }
    return DebugEvent(event.severity, event.categories, event.description, event.errorCode,
                      std::move(info));
}

DebugEvent withStatus(const DebugEvent& event, const char* status,
                      const tamblin::JSONValue::Object& own) {
    std::vector<std::string> categories = event.categories;
    categories.emplace_back(status);
    // `own` comes first because the first argument wins a shared key; swapping the two would let
    // the event's info hide the status values.
    return DebugEvent(event.severity, std::move(categories), event.description, event.errorCode,
                      tamblin::mergingDictionaries(own, event.info));
}

DebugEvent endEvent(const DebugEvent& event, const char* status,
                    const tamblin::JSONValue::Object& own, std::exception_ptr error) {
    DebugEvent ended = withStatus(event, status, own);
    // A failure replaces the event's own description and code. Without an error, as for completed
    // or canceled operations, both are kept.
    if (error) {
        ended.description = errorDescription(error);
        ended.errorCode = errorCodeText(error);
    }
    return ended;
}

tamblin::JSONValue optionalText(const std::optional<std::string>& text) {
    // Null instead of a missing entry keeps the key present when there is no text.
    return text ? tamblin::JSONValue(*text) : tamblin::JSONValue::null();
}

} // namespace lurkwell
