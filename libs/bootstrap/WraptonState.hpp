// The start-up state the bootstrap publishes: how far its setup steps have come. There is one
// step, the backend step; its status combines into one status with a progress value.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <exception>
#include <optional>
#include <string>

namespace wrapton {

struct WraptonState {
    struct AppSetupState {
        // Why the setup failed: the backend step's error, held by shared reference.
        class AppSetupError {
        public:
            static AppSetupError kestrinError(std::exception_ptr error);

            const std::exception_ptr& error() const { return error_; }
            // The carried error's readable text: its own description when it has one (the
            // backend client's errors), "URLError: code <n>" for a URL loading error, else
            // "Error: " and its debug description (domain, code and message).
            std::string errorDescription() const;

            // Equal when the carried errors' own descriptions are the same text, whatever
            // their types.
            friend bool operator==(const AppSetupError& left, const AppSetupError& right);

        private:
            explicit AppSetupError(std::exception_ptr error)
                : error_(std::move(error)) {}

            std::exception_ptr error_;
        };

        struct StepStatus {
            enum class Case { failed, loading, ready };

            static StepStatus failed(AppSetupError error) { return {Case::failed, error}; }
            static StepStatus loading() { return {Case::loading, std::nullopt}; }
            static StepStatus ready() { return {Case::ready, std::nullopt}; }

            Case statusCase = Case::loading;
            // Present exactly for `failed`.
            std::optional<AppSetupError> error;

            friend bool operator==(const StepStatus&, const StepStatus&) = default;
        };

        // One status per setup step, in a fixed order.
        struct StepStatuses {
            StepStatus kestrin = StepStatus::loading();

            friend bool operator==(const StepStatuses&, const StepStatuses&) = default;
        };

        struct AppSetupStatus {
            enum class Case { loading, failed, ready };

            static AppSetupStatus loading(double progress) {
                return {Case::loading, progress, std::nullopt};
            }
            static AppSetupStatus failed(AppSetupError error) { return {Case::failed, 0, error}; }
            static AppSetupStatus ready() { return {Case::ready, 0, std::nullopt}; }

            Case statusCase = Case::loading;
            // For `loading`: the percentage (0 to 100) of steps that are ready.
            double progress = 0;
            // Present exactly for `failed`.
            std::optional<AppSetupError> error;

            friend bool operator==(const AppSetupStatus&, const AppSetupStatus&) = default;
        };

        StepStatuses stepStatuses;

        // The first failed step's error, else loading with the share of ready steps, else
        // ready.
        AppSetupStatus status() const;
        bool isReady() const { return status().statusCase == AppSetupStatus::Case::ready; }

        friend bool operator==(const AppSetupState&, const AppSetupState&) = default;
    };

    AppSetupState appSetup;

    // Every step loading.
    static WraptonState initial() { return WraptonState{}; }

    WraptonState() = default;
    // The coded form carries no step status: any JSON object decodes as the initial state,
    // anything else fails to decode.
    explicit WraptonState(const sys::Decoder& decoder);
    // Always an empty JSON object.
    void encode(sys::Encoder& encoder) const;

    friend bool operator==(const WraptonState&, const WraptonState&) = default;
};

} // namespace wrapton
