/*
 * Reads the setup answer along two paths and writes it along one. The strict constructor takes
 * back what encode writes, so their keys must stay the same. The lenient path collects rules and
 * errors through LenientRules, and describeRuleError later turns the saved exceptions into text.
 */
#include "libs/diagnostics/SetupResponse.hpp"

#include "libs/diagnostics/ErrorCode.hpp"
#include "libs/foundation/DebugText.hpp"
#include "system/foundation/JSONEncoder.hpp"

namespace lurkwell {
namespace {

// The reply's rules, each kept or, when it fails, its error kept instead.
struct LenientRules {
    std::vector<SamplingRule> rules;
    std::vector<std::exception_ptr> errors;

    // The catch sits inside the element callback, so a bad rule does not stop the loop: of three
    // elements with the second unreadable, two land in rules and one in errors. An exception from
    // forEachElement itself is not caught and fails the whole decoding.
    explicit LenientRules(const sys::Decoder& decoder) {
        decoder.forEachElement([&](const sys::Decoder& element) {
            try {
                rules.emplace_back(element);
            } catch (...) {
                errors.push_back(std::current_exception());
            }
        });
    }
};

} // namespace

SetupResponse::SetupResponse(const sys::Decoder& decoder)
    : sendNextBatchInterval(decoder.decode<double>("send_next_batch_interval"))
    , rules(decoder.decode<std::vector<SamplingRule>>("rules")) {}

void SetupResponse::encode(sys::Encoder& encoder) const {
    encoder.encode("send_next_batch_interval", sendNextBatchInterval);
    encoder.encode("rules", rules);
}

DecodedSetupResponse::DecodedSetupResponse(const sys::Decoder& decoder)
    : setupResponse(decoder.decode<double>("send_next_batch_interval"), {}) {
    LenientRules lenient = decoder.decode<LenientRules>("rules");
    setupResponse.rules = std::move(lenient.rules);
    rulesErrors = std::move(lenient.errors);
}

std::string DecodedSetupResponse::description() const {
    std::string errors;
    for (std::size_t i = 0; i < rulesErrors.size(); ++i) {
        errors += (i ? ", " : "") + describeRuleError(rulesErrors[i]);
    }
    // The interval goes through the JSON encoder so that 30 seconds reads as 30, where
    // std::to_string would give 30.000000.
    return "DecodedSetupResponse(sendNextBatchInterval: " +
           sys::JSONEncoder().encodeToString(setupResponse.sendNextBatchInterval) +
           ", rules: " + sys::JSONEncoder().encodeToString(setupResponse.rules) +
           ", rulesErrors: [" + errors + "])";
}

// Rethrows the saved exception to recover its type. The pointer must not be null, since
// std::rethrow_exception requires a real exception.
std::string describeRuleError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const SamplingRule::DecodingError&) {
        return "DecodingError.nameNotFound";
    } catch (const sys::DecodingError& decoding) {
        return std::string("DecodingError(") + decoding.what() + ")";
    } catch (...) {
        return errorDescription(error);
    }
}

} // namespace lurkwell
