// One experiment of the staff catalogue, with its segments in the backend's order, and the map
// from experiment to the segment the app is in or is to be forced into.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrin {

struct Experiment {
    struct Segment {
        std::string name;
        double weight = 0;

        // The app is in no segment of the experiment: "NOT_SEGMENTED", weight 0.
        static const Segment notSegmented;

        Segment(std::string name, double weight)
            : name(std::move(name))
            , weight(weight) {}
        explicit Segment(const sys::Decoder& decoder);
        void encode(sys::Encoder& encoder) const;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    std::string name;
    std::string description;
    std::vector<Segment> segments; // a segment is addressed by its position
    std::optional<std::string> state;
    std::optional<bool> isCompatible;

    Experiment(std::string name, std::string description, std::vector<Segment> segments,
               std::optional<std::string> state = std::nullopt,
               std::optional<bool> isCompatible = std::nullopt)
        : name(std::move(name))
        , description(std::move(description))
        , segments(std::move(segments))
        , state(std::move(state))
        , isCompatible(isCompatible) {}
    explicit Experiment(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
    friend bool operator==(const Experiment&, const Experiment&) = default;

    // The position of the first segment with that name (the weight is not compared).
    std::optional<std::size_t> positionOfSegmentNamed(const std::string& name) const;
    // Whether the segment, name and weight, is one of the experiment's own.
    bool hasSegment(const Segment& segment) const;
};

struct ExperimentHash {
    std::size_t operator()(const Experiment& experiment) const;
};

using ExperimentDictionary = std::unordered_map<Experiment, Experiment::Segment, ExperimentHash>;

} // namespace kestrin
