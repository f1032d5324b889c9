// Reports the install's search-ads attribution token: adds it to the analytics user info and
// sends "asa_attribution" once at the first launch that gets a token, and again after every
// granted tracking prompt.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/ErrorCode.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/tracking/Implementation/TrackingStateManager.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/runtime/Task.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace torvusertracking {

struct ASAAttribution {
    enum class Trigger { appStartUp, afterTrackingAuthorized };

    struct Token {
        std::string value;

        explicit Token(std::string value)
            : value(std::move(value)) {}
        explicit Token(const sys::Decoder& decoder)
            : value(decoder.decode<std::string>("value")) {}
        void encode(sys::Encoder& encoder) const { encoder.encode("value", value); }
        friend bool operator==(const Token&, const Token&) = default;
    };

    // The system's token request failed; carries its error.
    class Error : public std::runtime_error, public lurkwell::CodedError {
    public:
        static Error failedTokenRetrieve(std::exception_ptr underlying) {
            return Error(std::move(underlying));
        }
        const std::exception_ptr& underlying() const { return underlying_; }
        std::int64_t errorCode() const override { return 0; }

    private:
        explicit Error(std::exception_ptr underlying)
            : std::runtime_error("failedTokenRetrieve: " + lurkwell::errorDescription(underlying))
            , underlying_(std::move(underlying)) {}
        std::exception_ptr underlying_;
    };

    using TokenSource = std::function<sys::Task<Token>()>;

    // Fails with the token source's error (after reporting it as a failed "retrieve_token"
    // operation); nothing else happens then.
    std::function<sys::Task<>(Trigger)> updateAndTrackToken;

    // `lurkwell` is already pulled back under "user_tracking" and "asa_attribution".
    static ASAAttribution live(TokenSource asaAttributionClient, vesko::VeskoWitness vesko,
                               lurkwell::Lurkwell lurkwell,
                               std::shared_ptr<TrackingStateManager> stateManager);
    // Asks the system's search-ads attribution for the token in a task of its own; its failure
    // becomes Error::failedTokenRetrieve.
    static TokenSource liveTokenSource();
};

} // namespace torvusertracking
