// The diagnostics service's sampling rules: each looks at one fact of the user or the event (or
// at nothing) and decides to send, not to send, or nothing; the first rule of a list that
// decides settles whether an event is uploaded.
#pragma once

#include "libs/diagnostics/DebugEventWithMetadata.hpp"
#include "libs/diagnostics/ErrorCode.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace lurkwell {

struct SamplingRule {
    struct NamedEntry {
        std::string name;
        bool value;
        explicit NamedEntry(std::string name, bool value)
            : name(std::move(name))
            , value(value) {}
        explicit NamedEntry(const sys::Decoder& decoder);
        void encode(sys::Encoder& encoder) const;
        friend bool operator==(const NamedEntry&, const NamedEntry&) = default;
    };

    // Written as {"name": <severity text>, "value": <bool>}.
    struct SeverityEntry {
        DebugEvent::Severity severity;
        bool value;
        explicit SeverityEntry(DebugEvent::Severity severity, bool value)
            : severity(severity)
            , value(value) {}
        explicit SeverityEntry(const sys::Decoder& decoder);
        void encode(sys::Encoder& encoder) const;
        friend bool operator==(const SeverityEntry&, const SeverityEntry&) = default;
    };

    // The rule's kind is missing or none of the seven kind texts.
    class DecodingError : public std::runtime_error, public CodedError {
    public:
        DecodingError()
            : std::runtime_error("nameNotFound") {}
        std::int64_t errorCode() const override { return 0; }
    };

    enum class Kind { vorbins, premiumUsers, categories, experiments, severity, standard, andRule };
    using Payload = std::variant<bool, std::vector<NamedEntry>, std::vector<SeverityEntry>,
                                 std::vector<SamplingRule>>;

    static SamplingRule vorbins(bool value) { return {Kind::vorbins, value}; }
    static SamplingRule premiumUsers(bool value) { return {Kind::premiumUsers, value}; }
    static SamplingRule categories(std::vector<NamedEntry> entries) {
        return {Kind::categories, std::move(entries)};
    }
    static SamplingRule experiments(std::vector<NamedEntry> entries) {
        return {Kind::experiments, std::move(entries)};
    }
    static SamplingRule severity(std::vector<SeverityEntry> entries) {
        return {Kind::severity, std::move(entries)};
    }
    static SamplingRule standard(bool value) { return {Kind::standard, value}; }
    static SamplingRule andRule(std::vector<SamplingRule> rules) {
        return {Kind::andRule, std::move(rules)};
    }

    // {"name": <kind text>, "value": <payload>}; throws DecodingError for an unreadable kind and
    // the decoder's error for an unreadable payload.
    explicit SamplingRule(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;

    // This rule's decision for the event; nothing when the rule does not decide.
    std::optional<bool> decision(const DebugEventWithMetadata& event, bool isPremium, bool isVorbin,
                                 const std::vector<std::string>& experiments) const;

    // The first decision of the list; false when the list is empty or no rule decides.
    static bool shouldSend(const DebugEventWithMetadata& event, bool isPremium, bool isVorbin,
                           const std::vector<std::string>& experiments,
                           const std::vector<SamplingRule>& rules);

    friend bool operator==(const SamplingRule&, const SamplingRule&) = default;

    Kind kind;
    Payload payload;

private:
    SamplingRule(Kind kind, Payload payload)
        : kind(kind)
        , payload(std::move(payload)) {}
};

} // namespace lurkwell
