/*
 * Shows the stored entries as a table fed by a sorted database query and solves one of them again
 * on request. A section number is a position in the query's result, so headers, cells and taps
 * find their entry through one bounds-checked lookup. A running load is marked by three fields set
 * together, the entry, its key and the subscription; its result or a cancel clears them. The cards
 * are told separately, by broadcast. Database, solver, pager and time zone come in through the
 * constructor's environment.
 */
#include "Velmora/History/HistoryViewController.hpp"

#include "Velmora/App/AppDelegate.hpp"
#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/History/HistoryDiagnostics.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Main/TabBarViewController.hpp"
#include "Velmora/Pager/OpenSolutionPager.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/Snackbar.hpp"
#include "Velmora/Shared/VLScreen.hpp"
#include "Velmora/Solutions/ButtonLooks.hpp"
#include "Velmora/Solving/LatexParser.hpp"
#include "Velmora/Solving/SolutionsError.hpp"
#include "Velmora/Solving/SolutionsRepository.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/DateFormatter.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/TimeZone.hpp"
#include "system/ui/AlertController.hpp"
#include "system/ui/NavigationBar.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/NavigationItem.hpp"
#include "system/ui/Storyboard.hpp"

#include <iostream>

namespace velmora {

using namespace sys::ui;

namespace {

std::string localized(const char* key) {
    return sys::Bundle::main().localizedString(key);
}

// The query an entry is solved with: its answer-service input (its LaTeX when that is empty),
// every "^(*)" turned into "*".
std::string reopenQuery(const Equation& entry) {
    // The entry x^(*)2=4 with an empty answer-service input falls back to its LaTeX and comes out
    // as x*2=4. Both sources go through the same replacement.
    std::string query = entry.get(Equation::wolfram);
    if (query.empty()) {
        query = entry.get(Equation::text);
    }
    const std::string pattern = "^(*)";
    // The search resumes one past the inserted *, so rewritten text is not scanned again and the
    // loop ends when no pattern is left.
    for (auto at = query.find(pattern); at != std::string::npos; at = query.find(pattern, at + 1)) {
        query.replace(at, pattern.size(), "*");
    }
    return query;
}

// An exception_ptr can't be inspected directly, so it is rethrown and sorted by type. The match
// needs a SolutionsError with exactly this message; anything else is an ordinary failure. The
// pointer must not be null.
bool isNoSolutions(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const SolutionsError& failure) {
        return std::string_view(failure.what()) == "no solutions";
    } catch (...) {
        return false;
    }
}

} // namespace

// The solutions lambda shares ownership of the repository, which therefore outlives this call. The
// app delegate and the navigation controller are looked up when the lambdas run: without a
// delegate the diagnostics go to a no-op client, without a navigation controller no pager opens.
// The time zone is read once, here.
HistoryViewController::Environment HistoryViewController::Environment::live() {
    auto repository = std::make_shared<SolutionsRepository>();
    return Environment{
        [] { return RealmProvider::realmOrError(); },
        [] {
            const auto delegate = sharedAppDelegate();
            return delegate ? delegate->environment().wrapton.analytics().lurkwell
                            : lurkwell::Lurkwell::noop();
        },
        [repository](const std::string& query) { return repository->solutions(query); },
        [](HistoryViewController& screen, SolutionPagerRequest request) {
            if (auto navigation = screen.navigationController()) {
                navigation->pushViewController(makeSolutionPager(std::move(request)), true);
            }
        },
        sys::TimeZone::current().identifier,
    };
}

HistoryViewController::HistoryViewController(Environment environment)
    : environment_(std::move(environment)) {
    // Opened once, at construction. On failure realm_ stays absent, which the code that reads or
    // deletes entries tests for, and the report is one event per screen, not one per appearance.
    try {
        realm_ = environment_.openDatabase();
    } catch (const std::exception& error) {
        // The history goes on empty: nothing here can recover the file, and the other screens
        // keep working.
        if (environment_.diagnostics) {
            trackHistoryDatabaseUnavailable(environment_.diagnostics(), error.what());
        }
    }
}

void HistoryViewController::registerStoryboard() {
    Storyboard::registerScene(storyboardName, "History",
                              [] { return make<HistoryViewController>(); });
}

// Builds the hierarchy without sizes or texts: frames come in viewWillLayoutSubviews, texts in
// viewDidLoad. emptyView is added after the table, so it lies above the list while it is visible.
void HistoryViewController::loadView() {
    auto root = make<View>();
    root->setBackgroundColor(colorWithHex("#081c2a"));

    tableView = make<TableView>(Rect{}, TableViewStyle::plain);
    tableView->setBackgroundColor(Color::clear());
    // Each entry is a card of its own, apart from the next: no lines between them.
    tableView->setSeparatorStyle(TableViewCellSeparatorStyle::none);
    tableView->setAccessibilityIdentifier(tableIdentifier);
    tableView->registerCellClass<HistoryItemView>(HistoryItemView::reuseIdentifier);
    root->addSubview(tableView);

    emptyView = make<View>();
    emptyView->setAccessibilityIdentifier(emptyIdentifier);
    noSolvedLabel = make<Label>();
    noSolvedLabel->setFont(Font::systemFont(20, FontWeight::semibold));
    noSolvedLabel->setTextColor(Color::white());
    noSolvedLabel->setTextAlignment(TextAlignment::center);
    emptyView->addSubview(noSolvedLabel);
    solveFirstBtn = make<Button>(ButtonType::custom);
    solveFirstBtn->setTitleColor(Color::white(), normalState);
    solveFirstBtn->titleLabel()->setFont(Font::boldSystemFont(17));
    solveFirstBtn->layer()->setCornerRadius(12);
    solveFirstBtn->setClipsToBounds(true);
    solveFirstBtn->setAccessibilityIdentifier(solveFirstIdentifier);
    emptyView->addSubview(solveFirstBtn);
    root->addSubview(emptyView);

    bannerSpaceView = make<View>();
    root->addSubview(bannerSpaceView);
    setView(root);
}

void HistoryViewController::viewDidLoad() {
    auto clearAll = make<BarButtonItem>(localized("Clear All"), BarButtonItemStyle::plain);
    // The button reaches the screen by name: the action string has to match the one compared in
    // perform, or the tap goes to the base class.
    clearAll->setTarget(sharedAs<Object>());
    clearAll->setAction("onClearAllBtnClicked");
    navigationItem()->setRightBarButtonItem(clearAll);
    navigationItem()->setTitle(localized("historyMenu"));
    noSolvedLabel->setText(localized("No solved problems"));
    solveFirstBtn->setTitle(localized("Solve the first one"), normalState);
    if (auto navigation = navigationController()) {
        navigation->navigationBar()->setPrefersLargeTitles(true);
    }
    applyStateBackgrounds(*solveFirstBtn);
    // The screen owns the button and the button owns this closure, so a strong capture would be a
    // cycle that keeps both alive.
    std::weak_ptr<HistoryViewController> weakSelf = weakAs<HistoryViewController>();
    solveFirstBtn->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->onSolveFirstBtnClick();
            }
        },
        touchUpInside);
    tableView->setDataSource(this);
    tableView->setTableDelegate(this);
    tableView->setBounces(true);
}

bool HistoryViewController::prefersStatusBarHidden() const {
    return !VLScreen::current().iPhoneX_series;
}

// The query is made anew on each appearance, which also brings items_ back after Clear All has
// reset it. Without a database items_ stays absent and the table reloads with no sections.
void HistoryViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (realm_) {
        items_ = realm_->objects<Equation>().sorted(Equation::date, false);
    }
    tableView->reloadData();
    updateEmptyState();
}

// With a height of 844 and a top inset of 47, the phone layout puts the table at y 47, 797 high.
// The tablet layout takes all four insets from the layout margins instead, read again on each
// pass.
void HistoryViewController::viewWillLayoutSubviews() {
    const Rect bounds = view()->bounds();
    const EdgeInsets safe = view()->safeAreaInsets();
    // The list reaches the screen's bottom edge: its cards scroll under the home indicator and
    // the table's own bottom safe area (added to its content inset) lets the last one clear it.
    EdgeInsets table{safe.top, 0, 0, 0};
    if (tabletLayout_) {
        table = view()->layoutMargins();
    }
    tableView->setFrame(Rect{
        {table.left, table.top},
        {bounds.width() - table.left - table.right, bounds.height() - table.top - table.bottom}});
    emptyView->setFrame(bounds);
    // At a height of 844 the middle is 422: the label spans 358 to 386 and the button 422 to 478,
    // 36 points apart.
    const double middle = bounds.height() / 2;
    noSolvedLabel->setFrame(Rect{{16, middle - 64}, {bounds.width() - 32, 28}});
    solveFirstBtn->setFrame(Rect{{32, middle}, {bounds.width() - 64, 56}});
    bannerSpaceView->setFrame(Rect{{0, bounds.height() - safe.bottom}, {bounds.width(), 0}});
}

void HistoryViewController::applyTabletLayout() {
    tabletLayout_ = true;
    view()->setNeedsLayout();
}

void HistoryViewController::updateEmptyState() {
    const bool hasEntries = items_ && !items_->empty();
    emptyView->setHidden(hasEntries);
    if (auto clearAll = navigationItem()->rightBarButtonItem()) {
        clearAll->setEnabled(hasEntries);
    }
}

// The sign is checked before the cast, because a negative long would become a huge size_t. nullopt
// covers a bad index and an absent result alike, so callers need a single test.
std::optional<Equation> HistoryViewController::entry(long section) const {
    if (!items_ || section < 0 || static_cast<std::size_t>(section) >= items_->size()) {
        return std::nullopt;
    }
    return (*items_)[static_cast<std::size_t>(section)];
}

// Asks the table where the cell is now; a section remembered in the cell would go stale, since
// cells are reused and a deletion shifts the entries after it.
std::optional<long> HistoryViewController::section(const HistoryItemView& cell) const {
    const auto path = tableView->indexPath(cell);
    if (!path) {
        return std::nullopt;
    }
    return path->section;
}

long HistoryViewController::numberOfSections(TableView&) {
    return items_ ? static_cast<long>(items_->size()) : 0;
}

// Compares calendar days, not elapsed time. In UTC, 5 March 09:00 and 18:00 both format as
// 2024-03-05 and share a header, while 4 March 12:00 gets its own. The fixed locale keeps the
// strings independent of the device's settings, and the year separates equal days of different
// years. An entry that can't be found counts as a new day.
bool HistoryViewController::startsNewDay(long section) const {
    if (section == 0) {
        return true;
    }
    const auto previous = entry(section - 1);
    const auto current = entry(section);
    if (!previous || !current) {
        return true;
    }
    const sys::DateFormatter day("yyyy-MM-dd", "en_US_POSIX", environment_.timeZone);
    return day.string(previous->get(Equation::date)) != day.string(current->get(Equation::date));
}

// Shown in the device's locale, such as Mar 5/24 in English, unlike the fixed format of the day
// comparison. A same-day section gets a single space, not nullopt.
std::optional<std::string> HistoryViewController::titleForHeader(TableView&, long section) {
    const auto current = entry(section);
    if (!current || !startsNewDay(section)) {
        return std::string(" ");
    }
    const sys::DateFormatter format("MMM d/yy", sys::Locale::current().identifier,
                                    environment_.timeZone);
    return format.string(current->get(Equation::date));
}

std::optional<double> HistoryViewController::heightForHeader(TableView&, long section) {
    return startsNewDay(section) ? newDayHeaderHeight : sameDayHeaderHeight;
}

std::shared_ptr<View> HistoryViewController::viewForHeader(TableView& table, long section) {
    auto header = make<View>();
    auto label = make<Label>();
    label->setText(titleForHeader(table, section));
    label->setFont(Font::systemFont(15));
    label->setTextColor(colorWithHex("#FFFFFF", 0.5));
    // The label starts 26 points above the header's bottom: at y 40 in a 66-point header, and at
    // -3 in a 23-point one, where its text is blank.
    const double height = startsNewDay(section) ? newDayHeaderHeight : sameDayHeaderHeight;
    label->setFrame(Rect{{32, height - 26}, {table.bounds().width() - 64, 22}});
    header->addSubview(label);
    return header;
}

std::shared_ptr<View> HistoryViewController::viewForFooter(TableView&, long) {
    return make<View>();
}

std::optional<double> HistoryViewController::heightForRow(TableView&, const IndexPath&) {
    return HistoryItemView::rowHeight;
}

void HistoryViewController::willDisplay(TableView&, TableViewCell& cell, const IndexPath&) {
    cell.setBackgroundColor(Color::clear());
}

std::shared_ptr<TableViewCell> HistoryViewController::cellForRow(TableView& table,
                                                                 const IndexPath& path) {
    auto cell = std::static_pointer_cast<HistoryItemView>(
        table.dequeueReusableCell(HistoryItemView::reuseIdentifier, path));
    const auto shown = entry(path.section);
    if (!shown) {
        return cell;
    }
    const std::string key = shown->get(Equation::text);
    cell->latexTxt->setLatex(LatexParser::shared().displayLatex(key));
    cell->latexTxt->setFontSize(20);
    // An absent loadingKey_ is unequal to any string, so without a load the other branch runs.
    // Matching by key gives the loading look back to the entry when it is configured again in
    // another cell.
    if (loadingKey_ == key) {
        cell->showSolving();
    } else {
        cell->showReady();
        // A card configured during a load may have missed the disable broadcast, so its button
        // follows the shared state here.
        cell->actionBtn->setUserInteractionEnabled(!loadSolution_.has_value());
    }
    std::weak_ptr<HistoryViewController> weakSelf = weakAs<HistoryViewController>();
    cell->onAction = [weakSelf](HistoryItemView& tapped) {
        if (auto self = weakSelf.lock()) {
            self->openSolutions(tapped);
        }
    };
    cell->onDelete = [weakSelf](HistoryItemView& tapped) {
        if (auto self = weakSelf.lock()) {
            self->deleteEntry(tapped);
        }
        return true;
    };
    return cell;
}

void HistoryViewController::openSolutions(HistoryItemView& cell) {
    // loadSolution_ is the lock that keeps loads to one at a time. It also stops calls that don't
    // come through a disabled button.
    if (loadSolution_) {
        return;
    }
    const auto found = section(cell);
    const auto chosen = found ? entry(*found) : std::nullopt;
    if (!chosen) {
        return;
    }
    loadSolution_ = chosen;
    loadingKey_ = chosen->get(Equation::text);
    HistoryItemView::broadcast(HistoryItemView::Command::disable);
    cell.showSolving();

    // Filled from the entry before the request goes out; the answer adds the solutions.
    // wolframInput is the stored value, which stays empty even when the query fell back to the
    // LaTeX.
    SolutionPagerRequest request;
    request.input = chosen->get(Equation::solutionQuery);
    request.wolframInput = chosen->get(Equation::wolfram);
    std::weak_ptr<HistoryViewController> weakSelf = weakAs<HistoryViewController>();
    loadSolutionDisposable_ =
        environment_.solutions(reopenQuery(*chosen))
            .subscribeEvents(
                [weakSelf, request](sys::rx::SingleEvent<std::vector<Solution>> result) mutable {
                    auto self = weakSelf.lock();
                    if (!self) {
                        return;
                    }
                    // Index 0 holds the solutions, index 1 the exception. An empty list and the no
                    // solutions error give the same message, so the pager is not opened with
                    // nothing to show.
                    if (result.index() == 0 && !std::get<0>(result).empty()) {
                        request.solutions = std::get<0>(std::move(result));
                        if (self->environment_.showSolutionPager) {
                            self->environment_.showSolutionPager(*self, std::move(request));
                        }
                    } else if (result.index() == 0 || isNoSolutions(std::get<1>(result))) {
                        self->showMessage("noSolutionsMsg");
                    } else {
                        self->showLoadFailure();
                    }
                    // Reached after all three outcomes. The state is cleared before enable goes
                    // out, so rows configured from here on are tappable too.
                    self->loadSolutionDisposable_.reset();
                    self->loadSolution_.reset();
                    self->loadingKey_.reset();
                    HistoryItemView::broadcast(HistoryItemView::Command::enable);
                });
}

void HistoryViewController::showMessage(const char* key) {
    if (!bannerSpaceView) {
        return;
    }
    Snackbar::attach(*view(), bannerSpaceView, std::nullopt, Snackbar::noticeHeight)
        ->show(localized(key), Snackbar::noticeMilliseconds);
}

void HistoryViewController::showLoadFailure() {
    showMessage("solutionFailedMsg");
}

// Disposes of the subscription before dropping it, then frees the lock for a new load. With no
// load running nothing changes. Broadcasting enable is left to the caller.
void HistoryViewController::cancelLoad() {
    if (loadSolutionDisposable_) {
        loadSolutionDisposable_->dispose();
    }
    loadSolutionDisposable_.reset();
    loadSolution_.reset();
    loadingKey_.reset();
}

void HistoryViewController::deleteEntry(HistoryItemView& cell) {
    const auto found = section(cell);
    const auto doomed = found ? entry(*found) : std::nullopt;
    if (!doomed || !realm_) {
        return;
    }
    const bool wasLoading = loadingKey_ == doomed->get(Equation::text);
    try {
        realm_->write([&] {
            // The load ends before its entry is removed, so no pager opens later for an entry that
            // is gone.
            if (wasLoading) {
                cancelLoad();
            }
            realm_->remove(*doomed);
        });
    } catch (const sys::objectdb::DatabaseError& error) {
        std::cerr << "History: the entry could not be deleted: " << error.what() << '\n';
        return;
    }
    const IndexPath path{*found, 0};
    // items_ follows the database and has already lost the entry, so numberOfSections gives the
    // new count. Row and section go together because an entry is a section of one row: three
    // sections become two.
    tableView->performBatchUpdates([&] {
        tableView->deleteRows({path});
        tableView->deleteSections({*found});
    });
    if (wasLoading) {
        // The other rows take touches again at once, not only when they are configured anew.
        HistoryItemView::broadcast(HistoryItemView::Command::enable);
    }
    updateEmptyState();
}

void HistoryViewController::confirmClearHistory() {
    auto alert = make<AlertController>(localized("Clear history?"),
                                       localized("All solutions data will be erased."),
                                       AlertControllerStyle::alert);
    alert->addAction(make<AlertAction>(localized("Cancel"), AlertActionStyle::cancel));
    // Cancel has no handler, so it leaves a running load alone. OK holds the screen weakly, since
    // the alert may be answered after it is gone.
    std::weak_ptr<HistoryViewController> weakSelf = weakAs<HistoryViewController>();
    alert->addAction(
        make<AlertAction>(localized("OK"), AlertActionStyle::destructive, [weakSelf](AlertAction&) {
            auto self = weakSelf.lock();
            if (!self || !self->realm_) {
                return;
            }
            // A reopen still running would open the pager over an emptied history.
            const bool wasLoading = self->loadSolution_.has_value();
            self->cancelLoad();
            try {
                self->realm_->write([&] {
                    if (self->items_) {
                        self->realm_->remove(*self->items_);
                    }
                });
            } catch (const sys::objectdb::DatabaseError& error) {
                std::cerr << "History: the entries could not be deleted: " << error.what() << '\n';
            }
            // Dropped before the reload, so the table is told of 0 sections; the next appearance
            // makes the query again.
            self->items_.reset();
            self->tableView->reloadData();
            if (wasLoading) {
                HistoryItemView::broadcast(HistoryItemView::Command::enable);
            }
            self->updateEmptyState();
        }));
    present(alert, true);
}

void HistoryViewController::didReceiveMemoryWarning() {
    if (loadSolution_) {
        cancelLoad();
        HistoryItemView::broadcast(HistoryItemView::Command::enable);
    }
}

void HistoryViewController::onSolveFirstBtnClick() {
    auto navigation = navigationController();
    if (!navigation) {
        return;
    }
    // The tab is chosen once the dismissal has completed. The closure captures nothing of this
    // screen, which may be gone by then, and looks the main controller up at that moment.
    navigation->dismiss(true, [] {
        const auto main = currentMainViewController();
        if (main && main->tabBar) {
            main->tabBar->tabBar->select(TabBar::Tab::snap);
        }
    });
}

// Maps action names to methods, returning true for a handled one. back counts as handled even
// without a navigation controller to pop.
bool HistoryViewController::perform(std::string_view selector, Object* sender) {
    if (selector == "onClearAllBtnClicked") {
        confirmClearHistory();
        return true;
    }
    if (selector == "back") {
        if (auto navigation = navigationController()) {
            navigation->popViewController(true);
        }
        return true;
    }
    if (selector == "onSolveFirstBtnClick") {
        onSolveFirstBtnClick();
        return true;
    }
    return ViewController::perform(selector, sender);
}

} // namespace velmora
