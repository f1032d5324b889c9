// The history screen driven as a person would: entries stored in a records file of the test's
// own, solutions that arrive when the test says, and the pager recorded instead of opened.
#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/History/HistoryViewController.hpp"
#include "Velmora/Main/VLNavigationController.hpp"
#include "Velmora/Shared/Snackbar.hpp"
#include "Velmora/Solutions/tests/PendingSingle.hpp"
#include "Velmora/Solving/SolutionsError.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/NavigationBar.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/NavigationItem.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <any>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

namespace velmora {
namespace {

using namespace sys::ui;

// 2024-03-05 09:00 and 18:00 UTC, and 2024-03-04 12:00 UTC.
const sys::Date morning = sys::Date::fromUnix(1709629200);
const sys::Date evening = sys::Date::fromUnix(1709661600);
// Only 21 hours before the morning entry but on another calendar day in UTC, so a header split by
// elapsed time instead of by date would be noticed.
const sys::Date dayBefore = sys::Date::fromUnix(1709553600);

// What a test chooses about a stored entry. The harness derives the remaining text, solutionQuery,
// from text.
struct Entry {
    std::string text;
    std::string wolfram;
    sys::Date date;
};

// Builds the screen in a window with its environment replaced: the database is a file in a
// temporary folder, and events, queries and pager requests are collected in vectors. The
// environment's lambdas capture this, so a harness has to stay where it was constructed.
struct HistoryHarness {
    explicit HistoryHarness(const std::vector<Entry>& entries, bool databaseOpens = true) {
        Snackbar::registerNib();
        database = sys::objectdb::Database::open(
            RealmProvider::configuration(folder.path() / "history.realm"));
        // Stored before the screen is made, because the screen queries its entries when it
        // appears. The entries are written even when databaseOpens is false, so an empty list in
        // that case comes from the failed opening and not from a lack of data.
        database->write([&] {
            for (const auto& stored : entries) {
                Equation entry;
                entry.set(Equation::text, stored.text);
                entry.set(Equation::wolfram, stored.wolfram);
                // The prefix makes this field differ from text and wolfram, so a test can tell
                // which of the three reached the pager.
                entry.set(Equation::solutionQuery, "display " + stored.text);
                entry.set(Equation::date, stored.date);
                database->add(entry, sys::objectdb::UpdatePolicy::all);
            }
        });
        // The values are positional and must keep the order of the Environment's fields: database,
        // diagnostics, solutions, pager, time zone.
        HistoryViewController::Environment environment{
            [this, databaseOpens]() -> sys::objectdb::Database {
                if (!databaseOpens) {
                    throw sys::objectdb::DatabaseError(
                        sys::objectdb::DatabaseError::Code::noPermission, "history.realm");
                }
                // Hands the screen the harness's own database, so storedEntries sees what the
                // screen deletes.
                return *database;
            },
            [this] {
                auto recording = lurkwell::Lurkwell::noop();
                // Replaces the tracking function of a no-op client, so events land in the vector
                // and go nowhere else.
                recording.track = [this](const lurkwell::DebugEvent& event, const std::string&,
                                         const std::string&,
                                         std::uint64_t) { events.push_back(event); };
                return recording;
            },
            [this](const std::string& query) {
                // Noted before anything is answered: the query count shows whether a tap started a
                // load, and its text shows what would be solved.
                queries.push_back(query);
                return solutions.single();
            },
            [this](HistoryViewController&, SolutionPagerRequest request) {
                pagers.push_back(std::move(request));
            },
            "UTC",
        };
        screen = make<HistoryViewController>(std::move(environment));
        // Insets of 47 at the top and 34 at the bottom, in a window of 390 by 844, give the layout
        // tests a home indicator to keep clear of.
        window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
        // Shown as the side menu shows it: in the app's navigation controller, tinted white.
        auto navigation = make<VLNavigationController>(screen);
        navigation->navigationBar()->setTintColor(Color::white());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // The loop is drained first so that the appearance and its table reload are done; the
        // layout pass then gives the cards the frames that taps and pans need.
        loop.runUntilIdle();
        window->layoutIfNeeded();
    }

    // The card the table holds for that section. It is null when the table has no cell there or a
    // cell of another class, so callers check it before use.
    std::shared_ptr<HistoryItemView> row(long section) const {
        return std::dynamic_pointer_cast<HistoryItemView>(
            screen->tableView->cellForRow({section, 0}));
    }
    // True says that the tap was taken, not that a load began. The loop is drained either way, so
    // effects of the tap can be checked right after.
    bool tapSeeSolution(long section) {
        auto cell = row(section);
        const bool tapped = cell && sys::ui::testing::tap(*cell->actionBtn);
        loop.runUntilIdle();
        return tapped;
    }
    // Drags the card 160 points to the left, then lays out the window so that the delete button is
    // in place before it is tapped. False means the card was missing, the pan was not taken, the
    // buttons did not show or the tap failed.
    bool swipeAndDelete(long section) {
        auto cell = row(section);
        if (!cell || !sys::ui::testing::pan(*cell->latexTxt, {-160, 0})) {
            return false;
        }
        loop.runUntilIdle();
        window->layoutIfNeeded();
        const bool tapped = cell->swipeButtonsShown() && sys::ui::testing::tap(*cell->deleteBtn);
        loop.runUntilIdle();
        window->layoutIfNeeded();
        return tapped;
    }
    // Finds the bar button by its visible text and taps it as a touch would, so a disabled button
    // gives false. It opens the question; answering the alert is left to the test.
    bool tapClearAll() {
        auto button = sys::ui::testing::findViewWithText(window, "Clear All");
        const bool tapped = button && sys::ui::testing::tap(*button);
        loop.runUntilIdle();
        return tapped;
    }
    // Searches from the window by tag and gives nullopt when no bar is up. The bar holds its label
    // weakly, hence the lock and the second null check.
    std::optional<std::string> message() const {
        auto bar = std::dynamic_pointer_cast<Snackbar>(window->viewWithTag(Snackbar::viewTag));
        auto label = bar ? bar->label.lock() : nullptr;
        return label ? label->text() : std::nullopt;
    }
    // Counts in the database and not in the table, so a test can tell a row that vanished from an
    // entry that was really deleted.
    std::size_t storedEntries() const { return database->objects<Equation>().size(); }
    // The picture check returns a list of faults, and any of them fails the test under the
    // picture's name without stopping it.
    void save(const char* name) {
        const auto faults = sys::ui::testing::takePicture(*window, name);
        EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
    }

    // Members are destroyed in reverse order, so the screen handle and the window go before the
    // recordings and the database their lambdas refer to, then the folder with the file, and the
    // loop last.
    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder folder;
    std::optional<sys::objectdb::Database> database;
    std::vector<lurkwell::DebugEvent> events;
    std::vector<std::string> queries;
    testing::PendingSingle<std::vector<Solution>> solutions;
    std::vector<SolutionPagerRequest> pagers;
    std::shared_ptr<Window> window = make<Window>(Rect{{0, 0}, {390, 844}});
    std::shared_ptr<HistoryViewController> screen;
};

// The smallest answer that counts as a success. Tests look at how many solutions arrive, not at
// the fixed id and title.
Solution solved(const std::string& text) {
    Solution solution;
    solution.id = "Result";
    solution.title = "Result";
    solution.text = text;
    solution.original = text;
    return solution;
}

// Same lookup as the screen's, so expectations compare against the bundle's text and hold whatever
// the language.
std::string localized(const char* key) {
    return sys::Bundle::main().localizedString(key);
}

// Deliberately not in date order: shown newest first they become 2x+3=7, x^2-4=0 and the square
// root. The last one has an answer-service input unlike its LaTeX, which shows which of the two is
// sent.
const std::vector<Entry> threeEntries{
    {"x^2-4=0", "x^2-4=0", morning},
    {"2x+3=7", "2x+3=7", evening},
    {"\\sqrt{16}", "sqrt(16)", dayBefore},
};

TEST(HistoryScreen, NewestFirstWithADateHeaderAtTheFirstEntryOfEachDay) {
    PangoTextEngine::install();
    HistoryHarness history(threeEntries);
    auto& table = *history.screen->tableView;
    ASSERT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ((*history.screen->items())[0].get(Equation::text), "2x+3=7");
    // Sections 0 and 1 are both on 5 March, so the second gets the low blank header; section 2 is
    // on 4 March and gets a full one.
    const std::vector<std::pair<double, std::string>> headers{
        {66, "Mar 5/24"}, {23, " "}, {66, "Mar 4/24"}};
    for (long section = 0; section < 3; ++section) {
        SCOPED_TRACE(section);
        EXPECT_EQ(history.screen->heightForHeader(table, section), headers[section].first);
        EXPECT_EQ(history.screen->titleForHeader(table, section), headers[section].second);
    }
    EXPECT_EQ(history.screen->heightForFooter(table, 0), 0);
    EXPECT_TRUE(history.screen->emptyView->isHidden());
    EXPECT_TRUE(history.screen->navigationItem()->rightBarButtonItem()->isEnabled());
    EXPECT_TRUE(sys::ui::testing::findViewWithText(history.window, "Mar 5/24"));
    auto first = history.row(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->actionBtn->title(normalState), localized("See solution"));
    EXPECT_FALSE(first->latexTxt->latex().empty());
    history.save("history.png");
}

TEST(HistoryScreen, TheListRunsToTheBottomEdgeAndAFingerScrollsTheLastCardClearOfIt) {
    PangoTextEngine::install();
    HistoryHarness history(threeEntries);
    auto& table = *history.screen->tableView;
    const double height = history.window->bounds().size.height;
    const double homeIndicator = history.window->safeAreaInsets().bottom;
    // Both are measured in window coordinates: the table ends at 844, and its content inset of 34
    // is what lets the last card rise above the home indicator.
    EXPECT_DOUBLE_EQ(table.convert(table.bounds(), history.window.get()).maxY(), height);
    EXPECT_DOUBLE_EQ(table.adjustedContentInset().bottom, homeIndicator);

    // Three drags of 300 points are meant to reach the end of the list; the three seconds after
    // each let the scrolling settle before the next touch.
    for (int drag = 0; drag < 3; ++drag) {
        ASSERT_TRUE(sys::ui::testing::pan(table, {0, -300}));
        history.loop.advance(std::chrono::seconds(3));
        history.window->layoutIfNeeded();
    }
    auto last = history.row(2);
    ASSERT_TRUE(last) << "the last entry's card is on screen";
    const Rect card = last->convert(last->bounds(), history.window.get());
    // The card's lower edge may be at most 844 - 34 = 810, with a tiny tolerance for rounding. The
    // next check keeps its top inside the table, so the whole card is visible.
    EXPECT_LE(card.maxY(), height - homeIndicator + 1e-6) << "the card clears the home indicator";
    EXPECT_GE(card.origin.y, table.convert(table.bounds(), history.window.get()).origin.y);
    history.save("history-scrolled.png");
}

TEST(HistoryScreen, WithoutEntriesTheEmptyStateShowsAndClearAllIsOff) {
    PangoTextEngine::install();
    HistoryHarness history({});
    EXPECT_FALSE(history.screen->emptyView->isHidden());
    EXPECT_FALSE(history.screen->navigationItem()->rightBarButtonItem()->isEnabled());
    EXPECT_TRUE(
        sys::ui::testing::findViewWithText(history.window, localized("No solved problems")));
    // An empty database is a normal state and reports nothing, unlike one that can't be opened.
    EXPECT_TRUE(history.events.empty());
    history.save("history-empty.png");
}

TEST(HistoryScreen, TheEmptyStateLeadsBackToTheCamera) {
    HistoryHarness history({});
    auto navigation = history.screen->navigationController();
    auto root = make<ViewController>();
    // The harness makes the navigation controller the window's root, where there is nothing to
    // dismiss. It is moved under a plain root and presented, so that the button's dismissal can be
    // observed.
    history.window->setRootViewController(root);
    history.loop.runUntilIdle();
    root->present(navigation, false);
    history.loop.runUntilIdle();
    ASSERT_EQ(root->presentedViewController(), navigation);
    auto button =
        sys::ui::testing::findView(history.window, HistoryViewController::solveFirstIdentifier);
    ASSERT_TRUE(button);
    ASSERT_TRUE(sys::ui::testing::tap(*button));
    // The dismissal is animated, so time has to pass before the presented controller is gone.
    history.loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(root->presentedViewController(), nullptr) << "the menu's navigation is dismissed";
}

TEST(HistoryScreen, AnUnopenableDatabaseShowsAnEmptyHistoryAndOneDiagnosticEvent) {
    HistoryHarness history(threeEntries, false);
    EXPECT_EQ(history.screen->tableView->numberOfSections(), 0);
    EXPECT_FALSE(history.screen->emptyView->isHidden());
    ASSERT_EQ(history.events.size(), 1u);
    EXPECT_EQ(history.events[0].categories,
              (std::vector<std::string>{"history", "database_unavailable"}));
    EXPECT_FALSE(history.tapClearAll()) << "Clear All is off";
    // A further appearance queries again if there is a database but does not try to open one, so
    // the event count stays at one.
    history.screen->viewWillAppear(false);
    EXPECT_EQ(history.events.size(), 1u) << "reported once, not on every appearance";
}

TEST(HistoryScreen, ReopensOneEntryAtATimeAndOpensThePagerWithIt) {
    // The first entry has no answer-service input, which forces the fallback to the LaTeX; the
    // second is a day older and so sits in section 1.
    HistoryHarness history({{"x^(*)2=4", "", morning}, {"2x+3=7", "2x+3=7", dayBefore}});
    ASSERT_TRUE(history.tapSeeSolution(0));
    ASSERT_EQ(history.queries, (std::vector<std::string>{"x*2=4"}))
        << "an empty answer-service input is solved with the LaTeX, ^(*) read as *";
    EXPECT_EQ(history.row(0)->actionBtn->title(normalState), localized("Solving..."));
    EXPECT_FALSE(history.row(0)->actionBtn->isEnabled());
    // The other row loses its touches, while the loading one above also changes its title and is
    // disabled.
    EXPECT_FALSE(history.row(1)->actionBtn->isUserInteractionEnabled());
    // The tap's result is ignored because the button takes no touches now. The direct call after
    // it gets past the button and tests the guard inside openSolutions itself.
    history.tapSeeSolution(1);
    history.screen->openSolutions(*history.row(1));
    EXPECT_EQ(history.queries.size(), 1u) << "a second reopen while one loads does nothing";

    history.solutions.succeed({solved("x=2")});
    history.loop.runUntilIdle();
    ASSERT_EQ(history.pagers.size(), 1u);
    EXPECT_TRUE(history.pagers[0].fromHistory);
    EXPECT_EQ(history.pagers[0].input, "display x^(*)2=4");
    // The pager gets the stored value, still empty, and not the x*2=4 that was sent as the query.
    EXPECT_EQ(history.pagers[0].wolframInput, "");
    ASSERT_EQ(history.pagers[0].solutions.size(), 1u);
    EXPECT_FALSE(history.screen->loadSolution());
    for (long section : {0L, 1L}) {
        EXPECT_TRUE(history.row(section)->actionBtn->isEnabled());
        EXPECT_TRUE(history.row(section)->actionBtn->isUserInteractionEnabled());
        EXPECT_EQ(history.row(section)->actionBtn->title(normalState), localized("See solution"));
    }
}

TEST(HistoryScreen, AFailedOrEmptyReopenShowsItsMessageAndKeepsTheEntry) {
    PangoTextEngine::install();
    struct Case {
        const char* name;
        std::function<void(testing::PendingSingle<std::vector<Solution>>&)> answer;
        const char* message;
    };
    // The three ways a load ends without a pager. In the second, the template keyword is needed
    // because pending has a deduced type, and without it the < would be read as a comparison.
    const std::vector<Case> cases{
        {"transport error", [](auto& pending) { pending.fail("The request timed out."); },
         "solutionFailedMsg"},
        {"no solutions",
         [](auto& pending) { pending.template fail<SolutionsError>("no solutions"); },
         "noSolutionsMsg"},
        {"an empty list", [](auto& pending) { pending.succeed({}); }, "noSolutionsMsg"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh harness for each case, so no message, query or pending answer carries over from
        // the one before.
        HistoryHarness history(threeEntries);
        ASSERT_TRUE(history.tapSeeSolution(1));
        testCase.answer(history.solutions);
        history.loop.runUntilIdle();
        EXPECT_TRUE(history.pagers.empty()) << "never an empty pager";
        EXPECT_EQ(history.message(), localized(testCase.message));
        if (testCase.message == std::string_view("solutionFailedMsg")) {
            history.save("history-reopen-failed.png");
        }
        EXPECT_EQ(history.storedEntries(), 3u);
        EXPECT_TRUE(history.row(0)->actionBtn->isUserInteractionEnabled());
        // The notice's whole duration of 4.5 seconds, after which the bar must have left the
        // window.
        history.loop.advance(std::chrono::milliseconds(4500));
        EXPECT_EQ(history.message(), std::nullopt);
    }
}

TEST(HistoryScreen, DeletingTheLoadingEntryCancelsItsLoadAndFreesTheOtherRows) {
    HistoryHarness history(threeEntries);
    ASSERT_TRUE(history.tapSeeSolution(0));
    ASSERT_FALSE(history.row(1)->actionBtn->isUserInteractionEnabled());
    ASSERT_TRUE(history.swipeAndDelete(0));
    EXPECT_EQ(history.solutions.disposals(), 1) << "the running load is cancelled";
    EXPECT_FALSE(history.screen->loadSolution());
    EXPECT_EQ(history.storedEntries(), 2u);
    EXPECT_EQ(history.screen->tableView->numberOfSections(), 2);
    // The two remaining entries have moved up to sections 0 and 1, so both indexes name rows that
    // were locked during the load.
    for (long section : {0L, 1L}) {
        EXPECT_TRUE(history.row(section)->actionBtn->isUserInteractionEnabled())
            << "the other rows take touches again at once";
    }
    // Section 1 is now the square root entry, formerly section 2. That its query goes out shows
    // the lock was released, and sqrt(16) shows that the section is looked up anew after the
    // deletion.
    ASSERT_TRUE(history.tapSeeSolution(1));
    EXPECT_EQ(history.queries.size(), 2u);
    EXPECT_EQ(history.queries.back(), "sqrt(16)");
}

TEST(HistoryScreen, SwipingShowsARoundedDeleteButtonBesideTheMovedCard) {
    HistoryHarness history(threeEntries);
    auto cell = history.row(0);
    ASSERT_TRUE(cell && sys::ui::testing::pan(*cell->latexTxt, {-160, 0}));
    history.loop.runUntilIdle();
    history.window->layoutIfNeeded();
    history.save("history-swiped.png");
    ASSERT_TRUE(cell->swipeButtonsShown());
    EXPECT_FALSE(cell->deleteBtn->isHidden());
    EXPECT_EQ(cell->deleteBtn->currentTitle(), localized("Delete"));
    EXPECT_TRUE(cell->deleteBtn->layer()->mask()) << "left corners rounded";
    EXPECT_LE(cell->cardView->frame().maxX(), cell->deleteBtn->frame().minX())
        << "the card moves clear of the button";
    // Dragging back by the same 160 points closes the card again; the entry count shows that a
    // swipe alone deletes nothing.
    ASSERT_TRUE(sys::ui::testing::pan(*cell->latexTxt, {160, 0}));
    history.loop.runUntilIdle();
    EXPECT_TRUE(cell->deleteBtn->isHidden());
    EXPECT_EQ(history.storedEntries(), 3u);
}

TEST(HistoryScreen, DeletingAnotherEntryKeepsTheLoadAndTheLastDeleteShowsTheEmptyState) {
    HistoryHarness history({{"a=1", "a=1", morning}, {"b=2", "b=2", dayBefore}});
    ASSERT_TRUE(history.tapSeeSolution(0));
    ASSERT_TRUE(history.swipeAndDelete(1));
    // The load belongs to section 0 and its key differs from the deleted entry's, so the
    // subscription stays and its answer still opens the pager below.
    EXPECT_EQ(history.solutions.disposals(), 0);
    EXPECT_TRUE(history.screen->loadSolution());
    history.solutions.succeed({solved("a=1")});
    history.loop.runUntilIdle();
    EXPECT_EQ(history.pagers.size(), 1u);
    ASSERT_TRUE(history.swipeAndDelete(0));
    EXPECT_EQ(history.storedEntries(), 0u);
    EXPECT_FALSE(history.screen->emptyView->isHidden());
    EXPECT_FALSE(history.screen->navigationItem()->rightBarButtonItem()->isEnabled());
}

TEST(HistoryScreen, ClearAllAsksFirstAndEndsARunningReopenBeforeDeleting) {
    PangoTextEngine::install();
    HistoryHarness history(threeEntries);
    ASSERT_TRUE(history.tapSeeSolution(2));
    ASSERT_TRUE(history.tapClearAll());
    auto alert = sys::ui::testing::presentedAlert(*history.window);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), localized("Clear history?"));
    history.save("history-clear-alert.png");
    ASSERT_TRUE(sys::ui::testing::chooseAlertAction(*history.window, localized("Cancel")));
    history.loop.runUntilIdle();
    EXPECT_EQ(history.storedEntries(), 3u);
    // Cancel must leave both the entries and the running load alone; only the second round, with
    // OK, ends them.
    EXPECT_TRUE(history.screen->loadSolution()) << "Cancel changes nothing";

    ASSERT_TRUE(history.tapClearAll());
    ASSERT_TRUE(sys::ui::testing::chooseAlertAction(*history.window, localized("OK")));
    history.loop.runUntilIdle();
    EXPECT_EQ(history.solutions.disposals(), 1);
    EXPECT_EQ(history.storedEntries(), 0u);
    EXPECT_FALSE(history.screen->items());
    EXPECT_EQ(history.screen->tableView->numberOfSections(), 0);
    EXPECT_FALSE(history.screen->emptyView->isHidden());
    EXPECT_FALSE(history.screen->loadSolution());
    // Answers after the disposal: if the subscription were still alive, this would open a pager
    // over the emptied list.
    history.solutions.succeed({solved("x=4")});
    history.loop.runUntilIdle();
    EXPECT_TRUE(history.pagers.empty()) << "a late answer opens nothing";

    // Clear All leaves items() absent; appearing again replaces that with a present result of size
    // 0.
    history.screen->viewWillAppear(false);
    EXPECT_EQ(history.screen->items()->size(), 0u) << "read again when shown again";
}

TEST(HistoryScreen, AMemoryWarningCancelsTheRunningReopen) {
    HistoryHarness history(threeEntries);
    ASSERT_TRUE(history.tapSeeSolution(0));
    // Called directly in place of a system warning. The load ends and the rows are freed, but the
    // stored entries stay.
    history.screen->didReceiveMemoryWarning();
    EXPECT_EQ(history.solutions.disposals(), 1);
    EXPECT_FALSE(history.screen->loadSolution());
    EXPECT_TRUE(history.row(1)->actionBtn->isUserInteractionEnabled());
    EXPECT_EQ(history.storedEntries(), 3u);
}

TEST(HistoryItemView, FollowsTheBroadcastCommandsAndIgnoresOtherNotifications) {
    sys::TestMainLoop loop;
    auto cell = make<HistoryItemView>();
    cell->setFrame(Rect{{0, 0}, {390, HistoryItemView::rowHeight}});
    cell->layoutIfNeeded();
    HistoryItemView::broadcast(HistoryItemView::Command::disable);
    EXPECT_FALSE(cell->actionBtn->isUserInteractionEnabled());
    EXPECT_TRUE(cell->actionBtn->isEnabled()) << "disable keeps the look";
    EXPECT_EQ(cell->actionBtn->title(normalState), localized("See solution"));
    // Three notifications under the right name that carry no valid command: no content, a command
    // of the wrong type, and a real command under the wrong key. The button was disabled just
    // before, so reacting to any of them as enable would show.
    for (const auto& info : std::vector<std::map<std::string, std::any>>{
             {},
             {{"command", std::any(1)}},
             {{"other", std::any(HistoryItemView::Command::enable)}}}) {
        sys::NotificationCenter::defaultCenter().post(HistoryItemView::notificationName, nullptr,
                                                      info);
        EXPECT_FALSE(cell->actionBtn->isUserInteractionEnabled());
    }
    // Puts the card into its solving look first, so enable has a title and a spinner to undo as
    // well as the blocked touches.
    cell->showSolving();
    HistoryItemView::broadcast(HistoryItemView::Command::enable);
    EXPECT_TRUE(cell->actionBtn->isUserInteractionEnabled());
    EXPECT_EQ(cell->actionBtn->title(normalState), localized("See solution"));
    EXPECT_FALSE(cell->actionBtn->viewWithTag(loadingSpinnerTag)) << "the spinner is gone";
}

} // namespace
} // namespace velmora
