// The history of recognised problems, newest first, one row per stored entry with a date header
// at the first entry of each day. "See solution" solves an entry again (one at a time) and opens
// the solution pager; a row is deleted by swiping it; "Clear All" deletes every entry after a
// confirmation; with no entries an empty state leads to the camera.
#pragma once

#include "Velmora/History/HistoryItemView.hpp"
#include "Velmora/Solving/Equation.hpp"
#include "Velmora/Solving/Solution.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "system/objectdb/Database.hpp"
#include "system/objectdb/Results.hpp"
#include "system/sdk/rx/Single.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/TableView.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

/// What the pager opened from the history is given.
struct SolutionPagerRequest {
    bool fromHistory = true;
    std::optional<std::string> input; // the entry's display LaTeX
    std::string wolframInput;
    std::vector<Solution> solutions;
};

class HistoryViewController : public sys::ui::ViewController,
                              public sys::ui::TableViewDataSource,
                              public sys::ui::TableViewDelegate {
public:
    static constexpr const char* storyboardName = "History";
    static constexpr const char* tableIdentifier = "History.table";
    static constexpr const char* emptyIdentifier = "History.empty";
    static constexpr const char* solveFirstIdentifier = "History.solveFirst";
    static constexpr double newDayHeaderHeight = 66;
    static constexpr double sameDayHeaderHeight = 23;

    struct Environment {
        /// The records database of the calling thread; throws `DatabaseError` when it cannot be
        /// opened.
        std::function<sys::objectdb::Database()> openDatabase;
        /// Where a database that cannot be opened is reported.
        std::function<lurkwell::Lurkwell()> diagnostics;
        /// The solutions of an answer-service input, delivered on the main thread.
        std::function<sys::rx::Single<std::vector<Solution>>(const std::string&)> solutions;
        /// Opens the solution pager over the history.
        std::function<void(HistoryViewController&, SolutionPagerRequest)> showSolutionPager;
        /// The time zone the days of the headers are told apart in.
        std::string timeZone;

        /// The app's database, diagnostics client, a solutions repository of the screen's own,
        /// the pager pushed on the screen's navigation controller, the device's time zone.
        static Environment live();
    };

    explicit HistoryViewController(Environment environment = Environment::live());

    /// Registers the "History" storyboard's scene.
    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    /// A running reopen is cancelled as when its entry is deleted.
    void didReceiveMemoryWarning();
    bool prefersStatusBarHidden() const override;
    bool perform(std::string_view selector, sys::ui::Object* sender) override;

    /// The table fills its superview inset by the screen's current layout margins.
    void applyTabletLayout();

    /// The empty state shows, and "Clear All" is disabled, when there is no entry.
    void updateEmptyState();
    /// Asks "Clear history?"; "OK" deletes every entry (ending a running reopen first).
    void confirmClearHistory();
    /// True for the first section and for one whose entry is on another day than the one before.
    bool startsNewDay(long section) const;
    /// Solves the cell's entry again, unless an entry is loading already.
    void openSolutions(HistoryItemView& cell);
    /// "solutionFailedMsg" over the banner space for 4.5 s.
    void showLoadFailure();
    /// The localised text of `key` over the banner space for 4.5 s.
    void showMessage(const char* key);
    /// The row's "Delete": ends the entry's running reopen, deletes it and its row.
    void deleteEntry(HistoryItemView& cell);
    /// Back to the camera tab.
    void onSolveFirstBtnClick();

    // The table's answers.
    long numberOfSections(sys::ui::TableView&) override;
    long numberOfRows(sys::ui::TableView&, long) override { return 1; }
    std::shared_ptr<sys::ui::TableViewCell> cellForRow(sys::ui::TableView&,
                                                       const sys::ui::IndexPath&) override;
    std::optional<std::string> titleForHeader(sys::ui::TableView&, long section) override;
    std::optional<double> heightForRow(sys::ui::TableView&, const sys::ui::IndexPath&) override;
    std::optional<double> heightForHeader(sys::ui::TableView&, long section) override;
    std::optional<double> heightForFooter(sys::ui::TableView&, long) override { return 0.0; }
    std::shared_ptr<sys::ui::View> viewForHeader(sys::ui::TableView&, long section) override;
    std::shared_ptr<sys::ui::View> viewForFooter(sys::ui::TableView&, long) override;
    void willDisplay(sys::ui::TableView&, sys::ui::TableViewCell& cell,
                     const sys::ui::IndexPath&) override;

    /// The entry being solved again, if any.
    const std::optional<Equation>& loadSolution() const { return loadSolution_; }
    /// The entries shown, newest first; absent until the screen is shown and after "Clear All".
    const std::optional<sys::objectdb::Results<Equation>>& items() const { return items_; }

    std::shared_ptr<sys::ui::TableView> tableView;
    std::shared_ptr<sys::ui::View> emptyView;
    std::shared_ptr<sys::ui::Button> solveFirstBtn;
    std::shared_ptr<sys::ui::Label> noSolvedLabel;
    std::shared_ptr<sys::ui::View> bannerSpaceView;

private:
    void cancelLoad();
    std::optional<Equation> entry(long section) const;
    std::optional<long> section(const HistoryItemView& cell) const;

    Environment environment_;
    std::optional<sys::objectdb::Database> realm_;
    std::optional<Equation> loadSolution_;
    std::optional<std::string> loadingKey_;
    std::optional<sys::rx::Disposable> loadSolutionDisposable_;
    std::optional<sys::objectdb::Results<Equation>> items_;
    bool tabletLayout_ = false;
};

} // namespace velmora
