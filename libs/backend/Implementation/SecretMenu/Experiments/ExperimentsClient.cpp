/*
 * Keeps two dictionaries of experiment to segment, the one from the last load and the current
 * picks, and decides from their difference whether anything goes to the backend. A load fills
 * both, handing over picks replaces the current one, and applying turns it into name and index
 * pairs. The coroutines start with isolated() because the dictionaries they share belong to the
 * actor's executor.
 */
#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsClient.hpp"

namespace kestrin {

ExperimentsClient::ExperimentsClient(Operations operations)
    : sys::Actor("kestrin.secret-menu.experiments")
    , operations_(std::move(operations)) {}

Experiment::Segment ExperimentsClient::assignedSegment(const Experiment& experiment,
                                                       const Assignment& assignment) {
    // The sign is checked before the cast to unsigned. With three segments, index 2 gives the last
    // one, while 3, -1 and a missing name give the not-segmented marker.
    const auto found = assignment.find(experiment.name);
    if (found == assignment.end() || found->second < 0 ||
        static_cast<std::uint64_t>(found->second) >= experiment.segments.size()) {
        return Experiment::Segment::notSegmented;
    }
    return experiment.segments[static_cast<std::size_t>(found->second)];
}

ExperimentsClient::Assignment
ExperimentsClient::forcedSegments(const ExperimentDictionary& dictionary) {
    Assignment forced;
    for (const auto& [experiment, segment] : dictionary) {
        if (segment == Experiment::Segment::notSegmented) {
            continue;
        }
        if (const auto position = experiment.positionOfSegmentNamed(segment.name)) {
            forced[experiment.name] = static_cast<std::int64_t>(*position);
        } else {
            // When two entries with a segment share a name, the later one decides: it overwrites
            // the index, or removes it here if its segment is not in the list.
            forced.erase(experiment.name);
        }
    }
    return forced;
}

sys::Task<ExperimentDictionary> ExperimentsClient::loadExperiments() {
    co_await isolated();
    const std::vector<Experiment> experiments = co_await operations_.fetchExperiments();
    const Assignment assignment = operations_.kestrinExperiments();
    ExperimentDictionary dictionary;
    for (const Experiment& experiment : experiments) {
        dictionary.insert_or_assign(experiment, assignedSegment(experiment, assignment));
    }
    initialExperimentsDictionary_ = dictionary;
    experimentsDictionary_ = dictionary;
    co_return dictionary;
}

sys::Task<void> ExperimentsClient::setExperimentsDictionary(ExperimentDictionary dictionary) {
    co_await isolated();
    experimentsDictionary_ = std::move(dictionary);
}

sys::Task<bool> ExperimentsClient::hasChanges() {
    co_await isolated();
    co_return experimentsDictionary_ != initialExperimentsDictionary_;
}

sys::Task<bool> ExperimentsClient::applyChanges() {
    co_await isolated();
    if (experimentsDictionary_ == initialExperimentsDictionary_) {
        co_return false;
    }
    // Built before the first request, so picks stored while the requests run do not alter what is
    // sent.
    Assignment forced = forcedSegments(experimentsDictionary_);
    co_await operations_.resetSegmentation();
    co_await operations_.forceSegmentOnExperiments(std::move(forced));
    co_return true;
}

} // namespace kestrin
