/*
 * Reduces the setup steps to one status, turns a carried error into readable text, and codes the
 * state as an object with nothing in it. The error travels as an exception pointer, so its type is
 * found by rethrowing it and catching it again. Comparing two errors takes a shorter path and
 * looks only at their description texts.
 */
#include "libs/bootstrap/WraptonState.hpp"

#include "libs/backend/Interface/KestrinError.hpp"
#include "libs/diagnostics/ErrorCode.hpp"
#include "system/foundation/TypeName.hpp"
#include "system/net/UrlError.hpp"

#include <map>

namespace wrapton {
namespace {

using AppSetupState = WraptonState::AppSetupState;

// The platform's debug description of an error object: its domain (the error's type), code and
// message.
std::string debugDescription(const std::exception_ptr& error) {
    std::string domain = "UnknownError";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        // `typeid` on the caught reference gives the thrown type, not `std::exception`: a
        // `std::runtime_error` gives "runtime_error".
        domain = sys::unqualifiedTypeName(typeid(caught));
    } catch (...) {
    }
    return "Error Domain=" + domain + " Code=" + lurkwell::errorCodeText(error) + " \"" +
           lurkwell::errorDescription(error) + "\"";
}

} // namespace

AppSetupState::AppSetupError AppSetupState::AppSetupError::kestrinError(std::exception_ptr error) {
    return AppSetupError(std::move(error));
}

std::string AppSetupState::AppSetupError::errorDescription() const {
    // `std::rethrow_exception` must not be given a null pointer, so an empty error gets a fixed
    // text first.
    if (!error_) {
        return "Error: Error Domain=UnknownError Code=1 \"\"";
    }
    try {
        std::rethrow_exception(error_);
    } catch (const kestrin::KestrinError& readable) {
        return readable.what();
    } catch (const sys::net::UrlError& urlError) {
        // The URL session stand-in carries no background-cancel or unavailable-network reason,
        // so the code is all a URL loading error tells.
        return "URLError: code " + std::to_string(urlError.errorCode());
    } catch (...) {
    }
    return "Error: " + debugDescription(error_);
}

bool operator==(const AppSetupState::AppSetupError& left,
                const AppSetupState::AppSetupError& right) {
    return lurkwell::errorDescription(left.error()) == lurkwell::errorDescription(right.error());
}

AppSetupState::AppSetupStatus AppSetupState::status() const {
    const StepStatus steps[] = {stepStatuses.kestrin};
    int ready = 0;
    for (const StepStatus& step : steps) {
        // One failed step decides the whole status, however many others are ready.
        if (step.statusCase == StepStatus::Case::failed) {
            return AppSetupStatus::failed(*step.error);
        }
        ready += step.statusCase == StepStatus::Case::ready ? 1 : 0;
    }
    const int count = static_cast<int>(std::size(steps));
    if (ready == count) {
        return AppSetupStatus::ready();
    }
    // 100.0 keeps the division out of whole numbers; with the single step this line gives 100.0 *
    // 0 / 1 = 0.
    return AppSetupStatus::loading(100.0 * ready / count);
}

WraptonState::WraptonState(const sys::Decoder& decoder) {
    // The visit drops each member; it is made so that a value that is not an object fails to
    // decode.
    decoder.forEachMember([](const std::string&, const sys::Decoder&) {});
}

void WraptonState::encode(sys::Encoder& encoder) const {
    encoder.encode(std::map<std::string, bool>{});
}

} // namespace wrapton
