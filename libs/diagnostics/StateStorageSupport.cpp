#include "libs/diagnostics/StateStorageSupport.hpp"

#include "libs/diagnostics/ErrorCode.hpp"

namespace lurkwell {

StateStorageSupport::StateStorageSupport(const std::string& queuePrefix,
                                         std::string_view loggerName)
    : logger_(tamblin::Logger::noop(loggerName, tamblin::LogLevel::error))
    , storageQueue_(queuePrefix + ".storage")
    , updateQueue_(queuePrefix + ".state") {}

void StateStorageSupport::reportUnusableKey(const Lurkwell& lurkwell,
                                            const std::source_location& caller) {
    lurkwell.track(DebugEvent(DebugEvent::Severity::error, {"persistence", "write_state"},
                              "The persistence key cannot encrypt the state; it is kept in "
                              "memory for this run",
                              std::nullopt, {{"error", "cannotEncryptData"}}),
                   caller.file_name(), caller.function_name(), caller.line());
}

void StateStorageSupport::reportFailure(const Lurkwell& lurkwell, const char* category,
                                        const char* description, const std::exception_ptr& error,
                                        const std::source_location& caller) const {
    const std::string text = errorDescription(error);
    logger_.error(std::string(description) + ": " + text, std::nullopt, caller);
    lurkwell.track(DebugEvent(DebugEvent::Severity::error, {"persistence", category}, description,
                              errorCodeText(error), {{"error", text}}),
                   caller.file_name(), caller.function_name(), caller.line());
}

} // namespace lurkwell
