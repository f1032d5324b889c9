/*
 * Decodes sampling rules, writes them back, and evaluates them to settle whether an event is sent.
 * A rule is a kind plus a variant payload, and the kind determines which alternative the payload
 * holds: decodePayload() establishes that pairing and decision() relies on it. shouldSend() asks
 * each rule in turn through decision(), which answers true, false or nothing, and stops at the
 * first answer. An "and" rule holds further rules and evaluates them by calling decision() again.
 */
#include "libs/diagnostics/SamplingRule.hpp"

#include "system/foundation/Unicode.hpp"

#include <array>
#include <utility>

namespace lurkwell {
namespace {

using Kind = SamplingRule::Kind;

// Read in both directions, by kindText() for encoding and kindFromText() for decoding, so one
// entry per kind keeps the two in step. A kind without an entry would be written as "standard" and
// could not be read back.
constexpr std::array<std::pair<Kind, std::string_view>, 7> kindTexts{{
    {Kind::vorbins, "vorbins"},
    {Kind::premiumUsers, "premium_users"},
    {Kind::categories, "categories"},
    {Kind::experiments, "experiments"},
    {Kind::severity, "severity"},
    {Kind::standard, "standard"},
    {Kind::andRule, "and"},
}};

std::string_view kindText(Kind kind) {
    for (const auto& [candidate, text] : kindTexts) {
        if (candidate == kind) {
            return text;
        }
    }
    return "standard";
}

std::optional<Kind> kindFromText(std::string_view text) {
    for (const auto& [kind, candidate] : kindTexts) {
        if (candidate == text) {
            return kind;
        }
    }
    return std::nullopt;
}

Kind decodeKind(const sys::Decoder& decoder) {
    std::optional<Kind> kind;
    try {
        kind = kindFromText(decoder.decode<std::string>("name"));
    } catch (const sys::DecodingError&) {
        // any failure to read the kind is reported as the missing kind
    }
    if (!kind) {
        throw SamplingRule::DecodingError();
    }
    return *kind;
}

// Each kind must yield the alternative that decision() fetches with std::get; a mismatch would
// compile and then throw std::bad_variant_access during evaluation.
SamplingRule::Payload decodePayload(Kind kind, const sys::Decoder& decoder) {
    switch (kind) {
    case Kind::vorbins:
    case Kind::premiumUsers:
    case Kind::standard:
        return decoder.decode<bool>("value");
    case Kind::categories:
    case Kind::experiments:
        return decoder.decode<std::vector<SamplingRule::NamedEntry>>("value");
    case Kind::severity:
        return decoder.decode<std::vector<SamplingRule::SeverityEntry>>("value");
    case Kind::andRule:
        return decoder.decode<std::vector<SamplingRule>>("value");
    }
    return false;
}

// Puts the categories into one searchable text: {"Network", "Setup"} becomes "network/setup".
std::string joinedLowercasedPath(const std::vector<std::string>& categories) {
    std::string path;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        path += (i ? "/" : "") + categories[i];
    }
    return sys::unicode::lowercased(path);
}

} // namespace

SamplingRule::NamedEntry::NamedEntry(const sys::Decoder& decoder)
    : name(decoder.decode<std::string>("name"))
    , value(decoder.decode<bool>("value")) {}

void SamplingRule::NamedEntry::encode(sys::Encoder& encoder) const {
    encoder.encode("name", name);
    encoder.encode("value", value);
}

// The initial values are overwritten before the constructor ends; an unknown severity text throws
// instead, so no entry comes out holding them.
SamplingRule::SeverityEntry::SeverityEntry(const sys::Decoder& decoder)
    : severity(DebugEvent::Severity::info)
    , value(false) {
    const std::string text = decoder.decode<std::string>("name");
    const auto parsed = severityFromRawValue(text);
    if (!parsed) {
        throw decoder.dataCorrupted("Cannot initialize Severity from invalid String value " + text);
    }
    severity = *parsed;
    value = decoder.decode<bool>("value");
}

void SamplingRule::SeverityEntry::encode(sys::Encoder& encoder) const {
    encoder.encode("name", std::string(rawValue(severity)));
    encoder.encode("value", value);
}

// The payload's initializer reads kind, and members are initialized in declaration order, so kind
// has to stay declared before payload in the class.
SamplingRule::SamplingRule(const sys::Decoder& decoder)
    : kind(decodeKind(decoder))
    , payload(decodePayload(kind, decoder)) {}

void SamplingRule::encode(sys::Encoder& encoder) const {
    encoder.encode("name", std::string(kindText(kind)));
    // Only the active alternative is written, with no mark of its type; a reader picks the type
    // from the kind text under "name".
    std::visit([&](const auto& value) { encoder.encode("value", value); }, payload);
}

std::optional<bool> SamplingRule::decision(const DebugEventWithMetadata& event, bool isPremium,
                                           bool isVorbin,
                                           const std::vector<std::string>& experiments) const {
    switch (kind) {
    case Kind::vorbins:
        // A rule with the value false still decides for a matching user: it answers "do not send",
        // while a user who does not match gets no answer and leaves the matter to the next rule.
        return isVorbin ? std::optional(std::get<bool>(payload)) : std::nullopt;
    case Kind::premiumUsers:
        return isPremium ? std::optional(std::get<bool>(payload)) : std::nullopt;
    case Kind::standard:
        return std::get<bool>(payload);
    case Kind::categories: {
        const std::string path = joinedLowercasedPath(event.categories);
        for (const NamedEntry& entry : std::get<std::vector<NamedEntry>>(payload)) {
            const std::string name = sys::unicode::lowercased(entry.name);
            // A substring match on the joined path, so the entry "network/setup" can span two
            // categories. Empty names are skipped because find() locates an empty string in every
            // path. The first matching entry wins, even when its value is false.
            if (!name.empty() && path.find(name) != std::string::npos) {
                return entry.value;
            }
        }
        return std::nullopt;
    }
    case Kind::experiments:
        for (const NamedEntry& entry : std::get<std::vector<NamedEntry>>(payload)) {
            // only the entry side is lower-cased
            const std::string name = sys::unicode::lowercased(entry.name);
            // The order of the entries decides, not the order of the user's experiments.
            for (const std::string& experiment : experiments) {
                if (experiment == name) {
                    return entry.value;
                }
            }
        }
        return std::nullopt;
    case Kind::severity:
        for (const SeverityEntry& entry : std::get<std::vector<SeverityEntry>>(payload)) {
            // Severities must be equal; an entry does not cover higher or lower ones.
            if (entry.severity == event.severity) {
                return entry.value;
            }
        }
        return std::nullopt;
    case Kind::andRule: {
        bool all = true;
        for (const SamplingRule& rule : std::get<std::vector<SamplingRule>>(payload)) {
            // The loop cannot stop at a false, since a later undecided rule still makes the whole
            // result undecided. With premiumUsers(true) and standard(false), a premium user gets
            // false and any other user gets nothing. An empty list gives true.
            const std::optional<bool> sub = rule.decision(event, isPremium, isVorbin, experiments);
            if (!sub) {
                return std::nullopt;
            }
            all = all && *sub;
        }
        return all;
    }
    }
    return std::nullopt;
}

bool SamplingRule::shouldSend(const DebugEventWithMetadata& event, bool isPremium, bool isVorbin,
                              const std::vector<std::string>& experiments,
                              const std::vector<SamplingRule>& rules) {
    for (const SamplingRule& rule : rules) {
        // The condition tests whether there is an answer, not what it is. With categories
        // {"network": false} followed by standard(true), an event under "network" is refused at
        // the first rule and others are sent by the second. A standard rule answers for each
        // event, so rules placed after it are not reached.
        if (const auto decided = rule.decision(event, isPremium, isVorbin, experiments)) {
            return *decided;
        }
    }
    return false;
}

} // namespace lurkwell
