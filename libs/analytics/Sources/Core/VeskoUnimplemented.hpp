// The analytics manager for tests: a test sets the values and function objects it expects to be
// used; any other member reports "VeskoUnimplemented.<member> is not implemented" through the
// issue reporter and answers an empty value.
#pragma once

#include "libs/analytics/Sources/Core/VeskoManager.hpp"
#include "libs/analytics/VeskoOperations.hpp"
#include "libs/diagnostics/UnimplementedCall.hpp"

#include <functional>

namespace vesko {

class VeskoUnimplemented final : public VeskoManager, public VeskoOperations {
public:
    // An absent value or function object is one the test did not set.
    std::optional<Map> _sessionDataVeskoValue;
    std::optional<Map> _userInfoVeskoValue;
    std::optional<std::optional<double>> _firstInstallTimestamp;
    std::optional<std::string> _keychainId;
    std::optional<std::string> _userDefaultsId;
    std::optional<sys::UUID> _currentSessionId;
    std::optional<sys::UUID> _currentProcessId;
    std::optional<bool> _installedBeforeVesko;
    // The operations' function objects come from VeskoOperations; `_trackLog` is the one the
    // facade does not have.
    std::function<void(const std::string&, Severity, const Map&)> _trackLog;

    lurkwell::IssueReporter report = lurkwell::reportUnimplementedCall;

    VESKO_MANAGER_OVERRIDES

protected:
    // The short form passes empty texts, not absent ones, as type and description.
    void trackShortDebugEvent(Severity severity, const std::string& message,
                              const std::string& category, const std::optional<std::string>& domain,
                              const std::optional<std::string>& code, const Map& info,
                              const std::string& file, const std::string& function,
                              std::uint64_t line) override;

private:
    template <class T>
    T value(const std::optional<T>& cell, const char* name, T fallback) const;
    template <class Function, class... Arguments>
    void call(const Function& function, const char* name, Arguments&&... arguments) const;
};

} // namespace vesko
