// The state of the experiments screen of one client: the catalogue with the picks, the search
// text, the active-only filter, the favourites, the loading flag and the alert to show. There is
// one per client, so the screen keeps its picks when it is built again. Main thread only.
#pragma once

#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsClient.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/staff_menu/Interface/SecretMenuAlert.hpp"
#include "system/ui/declarative/ObservableObject.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrin {

// What the screen's alert shows.
struct ExperimentsAlertKind {
    enum class Kind { fetchExperiments, forceSegment, crash, noChanges };
    Kind kind;
    std::string errorText; // the failure's description, for the two failures

    // The failure's text, or "crash" / "noChanges".
    std::string id() const;
};

// An observable object: it sends its will-change signal before any of its fields changes.
class ExperimentsViewModel : public sys::ui::declarative::ObservableObject,
                             public std::enable_shared_from_this<ExperimentsViewModel> {
public:
    using Row = std::pair<Experiment, Experiment::Segment>;

    // Starts loading the client's experiments at once. `lurkwell` is the backend client's; the
    // crash button waits for it to store its events.
    static std::shared_ptr<ExperimentsViewModel> make(std::shared_ptr<ExperimentsClient> client,
                                                      lurkwell::Lurkwell lurkwell);

    const std::shared_ptr<ExperimentsClient>& client() const { return client_; }
    const std::string& searchText() const { return searchText_; }
    void setSearchText(std::string text);
    bool showSegmentedOnly() const { return showSegmentedOnly_; }
    void setShowSegmentedOnly(bool on);
    const ExperimentDictionary& experimentsDictionary() const { return experimentsDictionary_; }
    const std::set<std::string>& favouriteExperiments() const { return favouriteExperiments_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<ExperimentsAlertKind>& alert() const { return alert_; }
    // The screen closed the alert.
    void clearAlert();

    // Favourites first, then by name (code points of the canonical forms), narrowed to the
    // experiments in one of their own segments when the filter is on, and to names containing
    // the search text (case-sensitive) when there is one.
    std::vector<Row> visibleExperiments() const;

    // The screen appeared: when the last load failed and no load runs, loads again, so a screen
    // opened anew after a failure does not stay empty for the rest of the run.
    void screenAppeared();

    // Records a pick here and hands the whole dictionary to the client, without waiting.
    void setSegment(const Experiment::Segment& segment, const Experiment& experiment);
    // The star: toggles the name in the backend client's state and reads the favourites back.
    void toggleFavourite(const Experiment& experiment);
    // Applies the picks: "crash" after a sent change, "noChanges" when there was nothing to send,
    // the failure otherwise (also logged). A call while an earlier apply still runs does nothing.
    sys::Task<void> forceSegmentOnExperiments();
    // "Back": true when the screen is to close (no change to apply); otherwise applies the
    // changes and answers false. A tap while an earlier one is still running is ignored (false).
    sys::Task<bool> backButtonTapped();

    // The alert for the kind, as the screen presents it.
    secretmenu::SecretMenuAlert alertContent(const ExperimentsAlertKind& kind) const;

private:
    ExperimentsViewModel(std::shared_ptr<ExperimentsClient> client, lurkwell::Lurkwell lurkwell)
        : client_(std::move(client))
        , lurkwell_(std::move(lurkwell)) {}

    sys::Task<void> loadExperiments();
    void setAlert(ExperimentsAlertKind kind);
    void setLoading(bool loading);

    std::shared_ptr<ExperimentsClient> client_;
    lurkwell::Lurkwell lurkwell_;
    std::string searchText_;
    ExperimentDictionary experimentsDictionary_;
    std::optional<ExperimentsAlertKind> alert_;
    bool isLoading_ = false;
    bool showSegmentedOnly_ = false;
    std::set<std::string> favouriteExperiments_;
    bool goingBack_ = false;
    bool applying_ = false;
    bool loadFailed_ = false;
};

} // namespace kestrin
