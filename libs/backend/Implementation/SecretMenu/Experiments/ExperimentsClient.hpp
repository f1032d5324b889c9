// The staff experiments browser's one link to the backend: fetches a catalogue, pairs each
// experiment with the segment of the cached setup response, keeps the picks, and applies them
// (exclusion from segmentation first, then the forced segments). An actor: the dictionaries
// are touched on its own executor only.
#pragma once

#include "libs/backend/Implementation/SecretMenu/Experiments/Experiment.hpp"
#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentRequests.hpp"
#include "libs/backend/Implementation/StateManager.hpp"
#include "system/runtime/Actor.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kestrin {

class ExperimentsClient : public sys::Actor {
public:
    using Assignment = std::map<std::string, std::int64_t>; // experiment name → segment index

    struct Operations {
        std::function<sys::Task<std::vector<Experiment>>()> fetchExperiments;
        std::function<sys::Task<void>(Assignment)> forceSegmentOnExperiments;
        std::function<Assignment()> kestrinExperiments;
        std::function<sys::Task<void>()> resetSegmentation;
        // Any thread; do not enter the executor.
        std::function<std::set<std::string>()> secretMenuFavouriteExperiments;
        std::function<void(const std::string&)> toggleSecretMenuFavourite;
    };

    explicit ExperimentsClient(Operations operations);

    // Bound to the backend client and its state manager, fetching from `experimentsPath`.
    template <class AppSettings>
    static std::shared_ptr<ExperimentsClient>
    make(Kestrin<AppSettings> kestrin, std::shared_ptr<StateManager<AppSettings>> stateManager,
         std::string experimentsPath);

    // Fetches, pairs with the backend's assignment and stores the result as both the initial
    // and the current dictionary. A failed fetch leaves both as they were.
    sys::Task<ExperimentDictionary> loadExperiments();
    sys::Task<void> setExperimentsDictionary(ExperimentDictionary dictionary);
    // Whether the picks differ from the last load.
    sys::Task<bool> hasChanges();
    // Sends the picks; answers false, sending nothing, when nothing differs from the last load.
    // The exclusion request comes first; when it fails the segments are not forced. Neither
    // dictionary changes.
    sys::Task<bool> applyChanges();

    std::set<std::string> secretMenuFavouriteExperiments() const {
        return operations_.secretMenuFavouriteExperiments();
    }
    void toggleSecretMenuFavourite(const std::string& name) const {
        operations_.toggleSecretMenuFavourite(name);
    }

    // The segments to force: every experiment whose segment is not the not-segmented marker,
    // by the position of its first segment of that name.
    static Assignment forcedSegments(const ExperimentDictionary& dictionary);
    // The segment of the experiment in the assignment; an index outside the list reads as not
    // segmented.
    static Experiment::Segment assignedSegment(const Experiment& experiment,
                                               const Assignment& assignment);

private:
    const Operations operations_;
    ExperimentDictionary initialExperimentsDictionary_;
    ExperimentDictionary experimentsDictionary_;
};

template <class AppSettings>
std::shared_ptr<ExperimentsClient>
ExperimentsClient::make(Kestrin<AppSettings> kestrin,
                        std::shared_ptr<StateManager<AppSettings>> stateManager,
                        std::string experimentsPath) {
    return std::make_shared<ExperimentsClient>(Operations{
        [kestrin, experimentsPath] {
            return kestrin.template request<std::vector<Experiment>>(experimentsPath,
                                                                     HTTPRequest::Method::get);
        },
        [kestrin](Assignment assignment) {
            return forceExperimentSegments(kestrin, std::move(assignment));
        },
        [kestrin]() -> Assignment {
            const auto response = kestrin.cachedSetupResponse();
            return response ? response->settings.specialSettings.experiments : Assignment();
        },
        [kestrin] { return excludeFromSegmentation(kestrin); },
        [stateManager] { return stateManager->state().secretMenuFavouriteExperiments; },
        [stateManager](const std::string& name) { stateManager->toggleSecretMenuFavourite(name); },
    });
}

} // namespace kestrin
