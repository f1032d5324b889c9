/*
 * Holds the state of the experiments screen and runs its loading, picking and applying against the
 * client. Picks are stored here for drawing and copied to the client, whose copy is the one
 * compared and sent. The setters announce a change with sendWillChange() before they write, and
 * tasks are spawned on the main loop. A failed load or apply ends as an alert kind, which
 * alertContent() turns into text and buttons.
 */
#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsViewModel.hpp"

#include "libs/backend/Implementation/KestrinLogger.hpp"
#include "libs/diagnostics/ErrorCode.hpp"
#include "system/foundation/Unicode.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>

namespace kestrin {
namespace {

constexpr const char* crashMessage = "Crash the app from SecretMenu to update experiment settings";

// Owns the client and a snapshot of the picks, so the hand-over does not depend on the view model
// staying alive.
sys::Task<void> handOver(std::shared_ptr<ExperimentsClient> client,
                         ExperimentDictionary dictionary) {
    co_await client->setExperimentsDictionary(std::move(dictionary));
}

} // namespace

std::string ExperimentsAlertKind::id() const {
    switch (kind) {
    case Kind::crash:
        return "crash";
    case Kind::noChanges:
        return "noChanges";
    // A failure is identified by its text, so a failed fetch and a failed apply with the same text
    // have the same id.
    case Kind::fetchExperiments:
    case Kind::forceSegment:
        return errorText;
    }
    return errorText;
}

std::shared_ptr<ExperimentsViewModel>
ExperimentsViewModel::make(std::shared_ptr<ExperimentsClient> client, lurkwell::Lurkwell lurkwell) {
    // The model has to belong to a shared_ptr before the load starts, because loadExperiments()
    // calls shared_from_this().
    std::shared_ptr<ExperimentsViewModel> model(
        new ExperimentsViewModel(std::move(client), std::move(lurkwell)));
    model->isLoading_ = true; // loading from the moment it exists
    sys::spawn(sys::mainLoop(), model->loadExperiments());
    return model;
}

void ExperimentsViewModel::setSearchText(std::string text) {
    sendWillChange();
    searchText_ = std::move(text);
}

void ExperimentsViewModel::setShowSegmentedOnly(bool on) {
    sendWillChange();
    showSegmentedOnly_ = on;
}

void ExperimentsViewModel::clearAlert() {
    sendWillChange();
    alert_.reset();
}

void ExperimentsViewModel::setAlert(ExperimentsAlertKind kind) {
    sendWillChange();
    alert_ = std::move(kind);
}

void ExperimentsViewModel::setLoading(bool loading) {
    sendWillChange();
    isLoading_ = loading;
}

sys::Task<void> ExperimentsViewModel::loadExperiments() {
    // Keeps the model alive across the wait, whoever else lets go of it.
    const auto self = shared_from_this();
    setLoading(true);
    try {
        // Awaited into a local first: a failed load leaves the old rows in place, and the change
        // is announced right before the write.
        ExperimentDictionary dictionary = co_await client_->loadExperiments();
        sendWillChange();
        experimentsDictionary_ = std::move(dictionary);
        favouriteExperiments_ = client_->secretMenuFavouriteExperiments();
    } catch (...) {
        loadFailed_ = true;
        setAlert({ExperimentsAlertKind::Kind::fetchExperiments,
                  lurkwell::errorDescription(std::current_exception())});
    }
    setLoading(false);
}

void ExperimentsViewModel::screenAppeared() {
    // Loads again after a failure. Clearing the flag means a further appearance does nothing
    // unless this load fails too.
    if (loadFailed_ && !isLoading_) {
        loadFailed_ = false;
        setLoading(true); // at once, so that a second appearance does not load twice
        sys::spawn(sys::mainLoop(), loadExperiments());
    }
}

std::vector<ExperimentsViewModel::Row> ExperimentsViewModel::visibleExperiments() const {
    struct Keyed {
        Row row;
        bool favourite;
        std::string name;
    };
    std::vector<Keyed> keyed;
    for (const auto& [experiment, segment] : experimentsDictionary_) {
        // The canonical name is worked out once per experiment here, not in each comparison of the
        // sort.
        keyed.push_back({{experiment, segment},
                         favouriteExperiments_.contains(experiment.name),
                         sys::unicode::canonicalForm(experiment.name)});
    }
    // Favourites come first, then names in order: a favourite "zeta" stands before a plain
    // "alpha". Equal names keep the dictionary's order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.favourite != b.favourite) {
            return a.favourite;
        }
        return a.name < b.name;
    });
    std::vector<Row> rows;
    for (Keyed& entry : keyed) {
        const auto& [experiment, segment] = entry.row;
        if (showSegmentedOnly_ && !experiment.hasSegment(segment)) {
            continue;
        }
        // The search matches the name's bytes exactly, case included: "check" finds "new-checkout"
        // but not "Checkout".
        if (!searchText_.empty() && experiment.name.find(searchText_) == std::string::npos) {
            continue;
        }
        rows.push_back(std::move(entry.row));
    }
    return rows;
}

void ExperimentsViewModel::setSegment(const Experiment::Segment& segment,
                                      const Experiment& experiment) {
    sendWillChange();
    experimentsDictionary_.insert_or_assign(experiment, segment);
    // The whole dictionary is copied, as setExperimentsDictionary() replaces the client's picks
    // and does not merge a single one.
    sys::spawn(sys::mainLoop(), handOver(client_, experimentsDictionary_));
}

void ExperimentsViewModel::toggleFavourite(const Experiment& experiment) {
    client_->toggleSecretMenuFavourite(experiment.name);
    sendWillChange();
    favouriteExperiments_ = client_->secretMenuFavouriteExperiments();
}

sys::Task<void> ExperimentsViewModel::forceSegmentOnExperiments() {
    const auto self = shared_from_this();
    if (applying_) {
        co_return; // "Done" tapped again while the first apply runs
    }
    // Set before the first wait, so a second call on the main loop meets the guard above; success
    // and failure both go on to the reset at the end.
    applying_ = true;
    setLoading(true);
    try {
        const bool sent = co_await client_->applyChanges();
        setAlert(
            {sent ? ExperimentsAlertKind::Kind::crash : ExperimentsAlertKind::Kind::noChanges, {}});
    } catch (...) {
        const std::string text = lurkwell::errorDescription(std::current_exception());
        setAlert({ExperimentsAlertKind::Kind::forceSegment, text});
        kestrinLogger().error("Failed to force experiments: " + text);
    }
    setLoading(false);
    applying_ = false;
}

sys::Task<bool> ExperimentsViewModel::backButtonTapped() {
    const auto self = shared_from_this();
    if (goingBack_) {
        co_return false;
    }
    goingBack_ = true;
    const bool changed = co_await client_->hasChanges();
    if (changed) {
        co_await forceSegmentOnExperiments();
    }
    goingBack_ = false;
    // True lets the caller close the screen. After an apply the answer is false even when the
    // apply failed, so the screen stays to show the alert.
    co_return !changed;
}

secretmenu::SecretMenuAlert
ExperimentsViewModel::alertContent(const ExperimentsAlertKind& kind) const {
    using Alert = secretmenu::SecretMenuAlert;
    switch (kind.kind) {
    case ExperimentsAlertKind::Kind::crash:
        return Alert{"Successfully updated the experiments",
                     std::nullopt,
                     {Alert::Action{"Crash 💥", Alert::Action::Style::default_,
                                    [lurkwell = lurkwell_](const auto&) {
                                        lurkwell.waitForEventsPersistenceAndCrash(
                                            crashMessage,
                                            "Kestrin/Implementation/SecretMenu/Experiments/"
                                            "ExperimentsViewModel",
                                            __LINE__);
                                    }}},
                     {}};
    case ExperimentsAlertKind::Kind::noChanges:
        return Alert{"Nothing changed",
                     "No segment was picked, so nothing was sent.",
                     {Alert::Action::ok},
                     {}};
    case ExperimentsAlertKind::Kind::fetchExperiments:
        return Alert{"Failed to fetch experiments", kind.errorText, {Alert::Action::cancel}, {}};
    case ExperimentsAlertKind::Kind::forceSegment:
        return Alert{
            "Failed to force segment on experiments", kind.errorText, {Alert::Action::cancel}, {}};
    }
    // Reached just by a kind outside the enumerators, for which id() gives the error text.
    return Alert{kind.id(), std::nullopt, {Alert::Action::ok}, {}};
}

} // namespace kestrin
