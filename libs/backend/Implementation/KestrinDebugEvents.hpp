// The diagnostic events of the backend client: the "API request" event tracked around every
// backend call and the app-settings extraction event, with the error details they carry.
#pragma once

#include "libs/diagnostics/DebugEvent.hpp"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// Where the app settings of one extraction came from.
enum class AppSettingsExtractionType {
    cache,
    setupResponseOnly,
    defaultAndOverridesURLs,
    defaultURLOnly,
    overridesURLOnly,
};
std::string_view rawValue(AppSettingsExtractionType type);
std::optional<AppSettingsExtractionType> extractionTypeFromRawValue(std::string_view text);

// How a setup response compares with the cached one.
enum class SetupResponseChange { changed, same, notPresent };
std::string_view rawValue(SetupResponseChange change);

// "not_present" without a new response; "changed" without an old one or when they differ.
template <class Response>
SetupResponseChange setupResponseChange(const std::optional<Response>& old,
                                        const std::optional<Response>& fresh) {
    if (!fresh) {
        return SetupResponseChange::notPresent;
    }
    if (!old) {
        return SetupResponseChange::changed;
    }
    return *old == *fresh ? SetupResponseChange::same : SetupResponseChange::changed;
}

// Severity info, categories "networking" and "api", description "API request".
lurkwell::DebugEvent apiRequest(const std::string& path, bool setupResponseIsCached,
                                SetupResponseChange setupResponseChange,
                                std::optional<AppSettingsExtractionType> appSettingsExtractionType,
                                const std::exception_ptr& error);

// Category "app_settings_extraction": info without an error; with one, severity error and the
// description "Failed to extract the app settings".
lurkwell::DebugEvent appSettingsExtraction(std::optional<AppSettingsExtractionType> type,
                                           const std::exception_ptr& error);

} // namespace kestrin
