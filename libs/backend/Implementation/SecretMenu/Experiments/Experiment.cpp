/*
 * Reads, writes, searches and hashes the experiments of the catalogue. Decoding and encoding use
 * the same keys, so an encoded experiment can be read back. Equality and ExperimentHash cover the
 * same fields, which lets an Experiment serve as the key of ExperimentDictionary.
 */
#include "libs/backend/Implementation/SecretMenu/Experiments/Experiment.hpp"

#include <algorithm>
#include <functional>

namespace kestrin {

// Built during static initialisation, so static objects in other source files must not read it
// from their own constructors.
const Experiment::Segment Experiment::Segment::notSegmented{"NOT_SEGMENTED", 0};

Experiment::Segment::Segment(const sys::Decoder& decoder)
    : name(decoder.decode<std::string>("name"))
    , weight(decoder.decode<double>("weight")) {}

void Experiment::Segment::encode(sys::Encoder& encoder) const {
    encoder.encode("name", name);
    encoder.encode("weight", weight);
}

Experiment::Experiment(const sys::Decoder& decoder)
    : name(decoder.decode<std::string>("name"))
    , description(decoder.decode<std::string>("description"))
    , segments(decoder.decode<std::vector<Segment>>("segments"))
    , state(decoder.decodeIfPresent<std::string>("state"))
    , isCompatible(decoder.decodeIfPresent<bool>("is_compatible")) {}

void Experiment::encode(sys::Encoder& encoder) const {
    encoder.encode("name", name);
    encoder.encode("description", description);
    encoder.encode("segments", segments);
    encoder.encodeIfPresent("state", state);
    encoder.encodeIfPresent("is_compatible", isCompatible);
}

std::optional<std::size_t>
Experiment::positionOfSegmentNamed(const std::string& segmentName) const {
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].name == segmentName) {
            return i;
        }
    }
    return std::nullopt;
}

// Compares name and weight: {"A", 50} is not found where the experiment holds {"A", 30}, though
// positionOfSegmentNamed("A") would find it.
bool Experiment::hasSegment(const Segment& segment) const {
    return std::find(segments.begin(), segments.end(), segment) != segments.end();
}

std::size_t ExperimentHash::operator()(const Experiment& experiment) const {
    std::size_t hash = std::hash<std::string>()(experiment.name);
    const auto mix = [&hash](std::size_t value) {
        // Mixing in the running hash makes order count, in line with equality, where segments A, B
        // differ from B, A. Any field hashed here must also take part in operator==, or equal keys
        // could get different hashes.
        hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    };
    mix(std::hash<std::string>()(experiment.description));
    for (const auto& segment : experiment.segments) {
        mix(std::hash<std::string>()(segment.name));
        mix(std::hash<double>()(segment.weight));
    }
    mix(std::hash<std::optional<std::string>>()(experiment.state));
    mix(std::hash<std::optional<bool>>()(experiment.isCompatible));
    return hash;
}

} // namespace kestrin
