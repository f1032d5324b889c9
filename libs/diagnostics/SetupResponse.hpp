// The diagnostics service's setup answer: the batch interval and the sampling rules. The stored
// copy is a SetupResponse read strictly; the service's reply is a DecodedSetupResponse, read
// leniently so that one unreadable rule is dropped and reported instead of failing the setup.
#pragma once

#include "libs/diagnostics/SamplingRule.hpp"

#include <exception>
#include <vector>

namespace lurkwell {

struct SetupResponse {
    double sendNextBatchInterval; // seconds
    std::vector<SamplingRule> rules;

    SetupResponse(double sendNextBatchInterval, std::vector<SamplingRule> rules)
        : sendNextBatchInterval(sendNextBatchInterval)
        , rules(std::move(rules)) {}
    // Keys "send_next_batch_interval" and "rules", both required; any failing rule fails it.
    explicit SetupResponse(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;

    friend bool operator==(const SetupResponse&, const SetupResponse&) = default;
};

struct DecodedSetupResponse {
    SetupResponse setupResponse;
    // One error per rule of the reply that did not decode, in reply order.
    std::vector<std::exception_ptr> rulesErrors;

    // Fails only when the object, either key, the number or the array is wrong.
    explicit DecodedSetupResponse(const sys::Decoder& decoder);

    // "DecodedSetupResponse(sendNextBatchInterval: 30, rules: <JSON>, rulesErrors: [...])".
    std::string description() const;
};

// The text rendering of a rule error in events and logs.
std::string describeRuleError(const std::exception_ptr& error);

} // namespace lurkwell
