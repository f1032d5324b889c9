/*
 * Runs the quiz hub as one grouped table over a live query of the stored quizzes. The table's
 * questions are answered from that query and three flags: hasFinishedQuiz_ decides whether the
 * info section exists, categoriesLoadFailed_ swaps the categories row, and showCalmira_ adds a
 * second info row. Changes go through reloadTable, which refreshes hasFinishedQuiz_ before the
 * table asks again; only the promotion row is inserted and deleted singly. The environment
 * supplies the quiz screens to push, the promotion, the menu and the tab bar's height. Closures
 * that may run later hold the hub weakly.
 */
#include "Velmora/Quiz/QuizInfo/QuizInfoViewController.hpp"

#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Quiz/QuizInfo/Calmira.hpp"
#include "Velmora/Quiz/QuizInfo/QuizCalmiraTableViewCell.hpp"
#include "Velmora/Quiz/QuizInfo/QuizCard.hpp"
#include "Velmora/Quiz/QuizInfo/QuizCategoriesTableViewCell.hpp"
#include "Velmora/Quiz/QuizInfo/QuizHistoryTableViewCell.hpp"
#include "Velmora/Quiz/QuizInfo/QuizHubCells.hpp"
#include "Velmora/Quiz/QuizInfo/QuizImages.hpp"
#include "Velmora/Quiz/QuizInfo/QuizScore.hpp"
#include "Velmora/Quiz/QuizInfo/QuizTabChrome.hpp"
#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/RoundedSwipeButton.hpp"
#include "Velmora/Shared/StoredFlag.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/AlertController.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/NavigationBar.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/NavigationItem.hpp"

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

std::string localized(const char* key) {
    return sys::Bundle::main().localizedString(key);
}

/// A section header: the title in white, and on the history's header "Clear All".
class QuizSectionHeader : public sys::ui::View {
public:
    std::shared_ptr<sys::ui::Label> label;
    // Set only on the history's header, and only while a quiz is stored; otherwise null, which the
    // layout allows for.
    std::shared_ptr<sys::ui::Button> clearAllButton;

    void layoutSubviews() override {
        View::layoutSubviews();
        const auto bounds = this->bounds();
        const double inset = quizSideInset();
        const double labelHeight = label->sizeThatFits({bounds.size.width, 100}).height;
        // The title ends 11 above the header's bottom and the button is centred on it. In a header
        // 50 high, a title 22 high starts at 17 and the 40 high button at 17 + 11 - 20 = 8.
        const double labelTop = std::max(0.0, bounds.size.height - 11 - labelHeight);
        label->setFrame(
            {{inset, labelTop}, {std::max(0.0, bounds.size.width - 2 * inset), labelHeight}});
        if (clearAllButton) {
            const double width = clearAllButton->sizeThatFits({200, 40}).width;
            clearAllButton->setFrame(
                {{bounds.size.width - inset - width, labelTop + labelHeight / 2 - 20},
                 {width, 40}});
        }
    }
};

} // namespace

QuizInfoViewController::Environment QuizInfoViewController::Environment::live() {
    return {
        &QuizManager::shared(),
        sys::UserDefaults::standard(),
        QuizPlayHandOver::shared(),
        [](const sys::objectdb::Database& realm) { return Calmira::shouldShowInQuiz(realm); },
        [] { Calmira::presentScreen(Calmira::Source::quiz); },
        [] {
            // Looked up at each call, since the main controller or its tab bar may be absent; the
            // height is then 0.
            const auto& main = activeMainViewController();
            return main && main->tabBar ? main->tabBar->tabBar->barHeight() : 0.0;
        },
        [] {
            if (const auto& main = activeMainViewController()) {
                main->openMenu();
            }
        },
    };
}

// items_ is made from environment_, and members are initialised in the order of their declaration,
// so the class must declare environment_ first. The manager must not be null. The query made here
// serves the controller for its whole life.
QuizInfoViewController::QuizInfoViewController(Environment environment)
    : environment_(std::move(environment))
    , items_(environment_.manager->realm().objects<Quiz>().sorted(Quiz::date, false)) {}

// The exact text is what is stored on the device: with another spelling, users who have already
// seen the dialog would get it once more. Without a bundle identifier the key starts with the dot.
std::string QuizInfoViewController::continueDialogShownKey() {
    return sys::Bundle::main().bundleIdentifier().value_or("") + ".quizContinueDialogShowen";
}

void QuizInfoViewController::loadView() {
    setView(quizTabBackground());
}

void QuizInfoViewController::viewDidLoad() {

    tableView =
        sys::ui::make<sys::ui::TableView>(sys::ui::Rect{}, sys::ui::TableViewStyle::grouped);
    tableView->setTableDelegate(this);
    tableView->setDataSource(this);
    // Clear, so that the background made in loadView shows behind the rows.
    tableView->setBackgroundColor(sys::ui::Color::clear());
    tableView->setSeparatorStyle(sys::ui::TableViewCellSeparatorStyle::none);
    setTitle(localized("quizzes.title"));
    tableView->setAutoresizingMask(sys::ui::flexibleWidth | sys::ui::flexibleHeight);
    view()->addSubview(tableView);
    // cellForRow dequeues by these identifiers and casts to the matching classes, so each
    // identifier must stay paired with its class, and the registration must come before the first
    // reload.
    tableView->registerCellClass<QuizHistoryTableViewCell>(
        QuizHistoryTableViewCell::reuseIdentifier);
    tableView->registerCellClass<QuizStatisticTableViewCell>(
        QuizStatisticTableViewCell::reuseIdentifier);
    tableView->registerCellClass<QuizCategoriesTableViewCell>(
        QuizCategoriesTableViewCell::reuseIdentifier);
    tableView->registerCellClass<QuizHistoryEmptyTableViewCell>(
        QuizHistoryEmptyTableViewCell::reuseIdentifier);
    tableView->registerCellClass<QuizCalmiraTableViewCell>(
        QuizCalmiraTableViewCell::reuseIdentifier);
    tableView->registerCellClass<QuizCategoriesLoadFailedTableViewCell>(
        QuizCategoriesLoadFailedTableViewCell::reuseIdentifier);
    showQuizTabBar(*this);
    categoriesLoadFailed_ = false;
    reloadTable();
    // Started after the table is filled, so what is already stored shows without waiting. Success
    // needs no step here, because the categories row watches the stored categories itself.
    loadCategories();
}

void QuizInfoViewController::loadCategories() {
    auto weakSelf = weakAs<QuizInfoViewController>();
    environment_.manager->loadCategories([weakSelf](std::optional<QuizManager::Errors> error) {
        // Failures arrive on the HTTP client's queue; the main loop is looked up then, since the
        // screen's may be gone by the time a late reply comes.
        sys::mainLoop().post([weakSelf, error] {
            // Locked here rather than in the outer callback, so the hub is used on the main loop
            // and, should this be its last reference, also released there.
            auto self = weakSelf.lock();
            // An error counts only while no category is stored. If an earlier load left some, the
            // row keeps showing them and the failure passes silently.
            if (!self || !error ||
                !self->environment_.manager->realm().objects<QuizServerCategory>().empty()) {
                return;
            }
            self->categoriesLoadFailed_ = true;
            self->reloadTable();
        });
    });
}

void QuizInfoViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto main = currentMainViewController()) {
        main->statusBarStyle = sys::ui::StatusBarStyle::lightContent;
        main->setNeedsStatusBarAppearanceUpdate();
    }
    // The live query is kept: it re-reads the database only after a write, so an appearance
    // with nothing changed reads no quiz again (a fresh query would read every stored quiz).
    tableView->setFrame(safeTableFrame());
    // The extra space below lets the last row scroll clear of the tab bar: a bar 49 high gives 73.
    // It is asked for at each appearance, as the bar's height may differ by then.
    tableView->setContentInset({0, 0, 24 + environment_.tabBarHeight(), 0});
    tableView->setBounces(true);
    // Picks up what was written while the hub was covered, such as a quiz finished on a pushed
    // screen.
    reloadTable();
}

// Needs a loaded view, which both callers have. A view of 390 by 844 with a top safe area of 47
// gives a table 797 high starting at 47. The bottom is not cut; the content inset takes care of
// the tab bar there.
sys::ui::Rect QuizInfoViewController::safeTableFrame() const {
    const auto bounds = viewIfLoaded()->bounds();
    const double top = viewIfLoaded()->safeAreaInsets().top;
    return {{0, top}, {bounds.size.width, std::max(0.0, bounds.size.height - top)}};
}

void QuizInfoViewController::viewWillLayoutSubviews() {
    tableView->setFrame(safeTableFrame());
}

void QuizInfoViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // A promotion already in the table is not inserted again at the next appearance, and an
    // environment without the rule shows none.
    if (showCalmira_ || !environment_.shouldShowPromotion ||
        !environment_.shouldShowPromotion(environment_.manager->realm())) {
        return;
    }
    // the rule needs a finished quiz, so the info section is there to take the row
    if (sections().size() < 3) {
        return;
    }
    tableView->performBatchUpdates([this] {
        // Set inside the update block, so numberOfRows answers 2 for the info section together
        // with the insert and not before it.
        showCalmira_ = true;
        tableView->insertRows({{1, 1}});
    });
}

void QuizInfoViewController::viewWillTransitionToSize(sys::ui::Size size) {
    ViewController::viewWillTransitionToSize(size);
    reloadTable();
}

bool QuizInfoViewController::perform(std::string_view selector, sys::ui::Object* sender) {
    if (selector == "openMenu") {
        openMenu();
        return true;
    }
    // The name must equal the string that viewForHeader gives to addTarget. Selectors not handled
    // here go to the base class.
    if (selector == "clearAll") {
        clearAll();
        return true;
    }
    return ViewController::perform(selector, sender);
}

std::vector<QuizInfoViewController::Section> QuizInfoViewController::sections() const {
    if (hasFinishedQuiz_) {
        return {Section::categories, Section::info, Section::history};
    }
    return {Section::categories, Section::history};
}

void QuizInfoViewController::reloadTable() {
    // whether the info section shows is read once per reload, not at every question of the
    // table: with many stored quizzes that would walk them all again and again
    hasFinishedQuiz_ = false;
    // Stops at the first finished quiz, so the whole list is walked only when none is finished or
    // the last one is.
    for (const auto& quiz : *items_) {
        if (quiz.get(Quiz::finished)) {
            hasFinishedQuiz_ = true;
            break;
        }
    }
    // Must come after the search: the table asks for its sections again, and those answers rest on
    // hasFinishedQuiz_.
    tableView->reloadData();
}

// Must give the same order as sections(), without building a vector for each question. Index 1 is
// the info section once a quiz is finished and the history before that; index 2 exists only in the
// first case. Other indexes give nothing, which several callers treat as the categories.
std::optional<QuizInfoViewController::Section> QuizInfoViewController::section(long index) const {
    switch (index) {
    case 0:
        return Section::categories;
    case 1:
        return hasFinishedQuiz_ ? Section::info : Section::history;
    case 2:
        return hasFinishedQuiz_ ? std::optional(Section::history) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// Gives nothing outside the history and for the placeholder of an empty one, where row 0 is not
// below a size of 0. cellForRow, willSelectRow and didSelectRow rely on this to tell the
// placeholder from a quiz.
std::optional<Quiz> QuizInfoViewController::quizAt(const sys::ui::IndexPath& path) const {
    if (section(path.section) != Section::history || path.row() < 0 ||
        static_cast<std::size_t>(path.row()) >= items_->size()) {
        return std::nullopt;
    }
    return (*items_)[static_cast<std::size_t>(path.row())];
}

long QuizInfoViewController::numberOfSections(sys::ui::TableView&) {
    return static_cast<long>(sections().size());
}

long QuizInfoViewController::numberOfRows(sys::ui::TableView&, long index) {
    switch (section(index).value_or(Section::categories)) {
    case Section::categories:
        return 1;
    case Section::info:
        return showCalmira_ ? 2 : 1;
    case Section::history:
        break;
    }
    // An empty history still has one row, the placeholder. heightForRow makes the same emptiness
    // test, so count and height agree.
    return items_->empty() ? 1 : static_cast<long>(items_->size());
}

std::shared_ptr<sys::ui::TableViewCell>
QuizInfoViewController::cellForRow(sys::ui::TableView& table, const sys::ui::IndexPath& path) {
    // The hub owns the table, the table its cells, and the cells these handlers; a strong
    // reference in them would close the circle and keep the hub alive.
    auto weakSelf = weakAs<QuizInfoViewController>();
    const auto kind = section(path.section).value_or(Section::categories);
    if (kind == Section::categories && categoriesLoadFailed_) {
        auto cell = std::dynamic_pointer_cast<QuizCategoriesLoadFailedTableViewCell>(
            table.dequeueReusableCell(QuizCategoriesLoadFailedTableViewCell::reuseIdentifier,
                                      path));
        cell->eventHandler = [weakSelf](QuizCategoriesLoadFailedTableViewCell::Action) {
            if (auto self = weakSelf.lock()) {
                self->retryCategoriesLoad();
            }
        };
        return cell;
    }
    if (kind == Section::categories) {
        auto cell = std::dynamic_pointer_cast<QuizCategoriesTableViewCell>(
            table.dequeueReusableCell(QuizCategoriesTableViewCell::reuseIdentifier, path));
        // Runs at each reload, but the cell starts only one watch. The handler is simply replaced.
        cell->observe(environment_.manager->realm());
        cell->eventHandler = [weakSelf](QuizCategoriesTableViewCell::Action action) {
            if (auto self = weakSelf.lock()) {
                self->startNewQuiz(action.category);
            }
        };
        return cell;
    }
    if (kind == Section::info && path.row() == 0) {
        auto cell = std::dynamic_pointer_cast<QuizStatisticTableViewCell>(
            table.dequeueReusableCell(QuizStatisticTableViewCell::reuseIdentifier, path));
        const auto statistic = environment_.manager->realm().objects<QuizStatistic>().first();
        // The section depends on a finished quiz, not on a statistics record, so a missing record
        // is replaced by a default one.
        cell->configure(statistic.value_or(QuizStatistic()));
        return cell;
    }
    if (kind == Section::info) {
        auto cell = std::dynamic_pointer_cast<QuizCalmiraTableViewCell>(
            table.dequeueReusableCell(QuizCalmiraTableViewCell::reuseIdentifier, path));
        cell->eventHandler = [weakSelf](QuizCalmiraTableViewCell::Action) {
            if (auto self = weakSelf.lock()) {
                self->closePromotion();
            }
        };
        return cell;
    }
    const auto quiz = quizAt(path);
    if (!quiz) {
        return table.dequeueReusableCell(QuizHistoryEmptyTableViewCell::reuseIdentifier, path);
    }
    auto cell = std::dynamic_pointer_cast<QuizHistoryTableViewCell>(
        table.dequeueReusableCell(QuizHistoryTableViewCell::reuseIdentifier, path));
    cell->configure(*quiz, environment_.manager->realm());
    // The closure holds the quiz itself and not its index path, so the right one is deleted even
    // if rows have moved since the cell was filled.
    auto button = sys::ui::make<RoundedSwipeButton>(
        localized("Delete"), colorWithHex("#f93c31"), sys::ui::EdgeInsets{0, 32, 0, 16},
        [weakSelf, quiz = *quiz](sys::sdk::swipecells::SwipeButton&) {
            auto self = weakSelf.lock();
            return self && self->confirmDeleteQuiz(quiz);
        });
    button->setShouldRoundLeftCorners(true);
    // Replaces the buttons of a reused cell, whose old closure still holds the former quiz.
    cell->setRightButtons({button});
    cell->rightSwipeTransition = sys::sdk::swipecells::SwipeTransition::drag;
    return cell;
}

std::optional<double> QuizInfoViewController::heightForRow(sys::ui::TableView& table,
                                                           const sys::ui::IndexPath& path) {
    switch (section(path.section).value_or(Section::categories)) {
    case Section::categories: {
        if (categoriesLoadFailed_) {
            return QuizCategoriesLoadFailedTableViewCell::rowHeight();
        }
        // the row's height follows its introduction, which shows until statistics exist
        const bool introduction = environment_.manager->realm().objects<QuizStatistic>().empty();
        const double width = table.bounds().size.width;
        const double inset = quizSideInset();
        // Made once, at the first use, and kept only for measuring; it is in no view. Its font and
        // text have to be those of the cell's introduction, or the row's height will not fit.
        static const auto measure = [] {
            auto label = sys::ui::make<sys::ui::Label>();
            label->setFont(sys::ui::Font("SFProDisplay-Regular", 15));
            label->setNumberOfLines(0);
            label->setText(localized("quizzes.categories.description"));
            return label;
        }();
        // An introduction 54 high makes the phone's row 54 + 16 + 320 = 390 high; once a
        // statistics record exists, only the collection's 320 remain.
        const double text =
            introduction
                ? measure->sizeThatFits({std::max(0.0, width - 2 * inset), 1000}).height + 16
                : 0;
        return text + QuizCategoriesTableViewCell::collectionHeight();
    }
    case Section::info:
        return path.row() == 0 ? QuizStatisticTableViewCell::rowHeight
                               : QuizCalmiraTableViewCell::rowHeight(table.bounds().size.width);
    case Section::history:
        break;
    }
    return items_->empty() ? QuizHistoryEmptyTableViewCell::rowHeight
                           : QuizHistoryTableViewCell::rowHeight;
}

std::optional<double> QuizInfoViewController::heightForHeader(sys::ui::TableView&, long index) {
    // This is the smallest positive normal double, not a negative number. In UIKit a grouped table
    // takes a height of 0 as a request for its default height, so a tiny value is used to hide the
    // header.
    return section(index) == Section::categories ? std::numeric_limits<double>::min() : 50.0;
}

std::shared_ptr<sys::ui::View> QuizInfoViewController::viewForHeader(sys::ui::TableView&,
                                                                     long index) {
    const auto kind = section(index);
    if (!kind || *kind == Section::categories) {
        return nullptr;
    }
    auto header = sys::ui::make<QuizSectionHeader>();
    header->setBackgroundColor(sys::ui::Color::clear());
    header->label = sys::ui::make<sys::ui::Label>();
    header->label->setFont(sys::ui::Font("SFProDisplay-Bold", 18));
    header->label->setTextColor(sys::ui::Color::white());
    header->label->setText(
        localized(*kind == Section::info ? "quizzes.score" : "quizzes.recentQuizes"));
    header->addSubview(header->label);
    if (*kind == Section::history && !items_->empty()) {
        header->clearAllButton = sys::ui::make<sys::ui::Button>();
        const auto style =
            quizText("SFProText-Medium", 15, sys::ui::Color::white().withAlphaComponent(0.7));
        header->clearAllButton->setAttributedTitle(styledText(localized("Clear All"), style),
                                                   sys::ui::normalState);
        header->clearAllButton->addTarget(shared_from_this(), "clearAll", sys::ui::touchUpInside);
        header->addSubview(header->clearAllButton);
    }
    return header;
}

// An empty result refuses the tap. The categories row is refused as a whole because its cards
// handle their own taps, and in the info section only the promotion can be selected.
std::optional<sys::ui::IndexPath>
QuizInfoViewController::willSelectRow(sys::ui::TableView&, const sys::ui::IndexPath& path) {
    switch (section(path.section).value_or(Section::categories)) {
    case Section::categories:
        return std::nullopt;
    case Section::info:
        return path.row() == 1 ? std::optional(path) : std::nullopt;
    case Section::history:
        break;
    }
    const auto quiz = quizAt(path);
    // An unfinished quiz passes, since it can be continued; a finished one passes only when
    // everyQuestionAnswered holds, the test that also shows the arrow in its row.
    if (!quiz || (quiz->get(Quiz::finished) && !everyQuestionAnswered(*quiz))) {
        return std::nullopt;
    }
    return path;
}

void QuizInfoViewController::didSelectRow(sys::ui::TableView&, const sys::ui::IndexPath& path) {
    if (section(path.section) == Section::info && path.row() == 1) {
        if (environment_.presentPromotion) {
            environment_.presentPromotion();
        }
        return;
    }
    if (const auto quiz = quizAt(path)) {
        openQuiz(*quiz);
    }
}

void QuizInfoViewController::startNewQuiz(const QuizServerCategory& category) {
    auto navigation = navigationController();
    if (!navigation || !environment_.handOver.newQuiz) {
        return;
    }
    auto flow = environment_.handOver.newQuiz(category);
    // Asking for the view loads it. It gets its size and layout before the push, so the animation
    // starts with a finished screen.
    flow->view()->setFrame(navigation->view()->bounds());
    flow->view()->layoutIfNeeded();
    navigation->pushViewController(flow, true);
}

// A finished quiz goes to its review. An unfinished one goes through the alert the first time and
// straight to the quiz after that. Where the hand-over lacks the function needed, nothing is
// pushed.
void QuizInfoViewController::openQuiz(const Quiz& quiz) {
    auto navigation = navigationController();
    if (!navigation) {
        return;
    }
    if (quiz.get(Quiz::finished)) {
        if (environment_.handOver.review) {
            navigation->pushViewController(environment_.handOver.review(quiz), true);
        }
        return;
    }
    const auto key = continueDialogShownKey();
    if (!storedFlag(environment_.defaults, key) && environment_.handOver.continueAlert) {
        // Stored before the alert shows, because the alert's closure calls openQuiz again: that
        // second call finds the flag set, skips this branch and pushes the quiz. Since showing the
        // alert is enough to set the flag, one closed without going on does not come back either.
        environment_.defaults.set(true, key);
        auto weakSelf = weakAs<QuizInfoViewController>();
        auto alert = environment_.handOver.continueAlert([weakSelf, quiz] {
            if (auto self = weakSelf.lock()) {
                self->openQuiz(quiz);
            }
        });
        // This style leaves the hub visible behind the alert while it fades in.
        alert->setModalPresentationStyle(sys::ui::ModalPresentationStyle::overCurrentContext);
        alert->setModalTransitionStyle(sys::ui::ModalTransitionStyle::crossDissolve);
        navigation->present(alert, true);
        return;
    }
    if (environment_.handOver.continueQuiz) {
        navigation->pushViewController(environment_.handOver.continueQuiz(quiz), true);
    }
}

void QuizInfoViewController::deleteQuiz(const Quiz& quiz) {
    auto weakSelf = weakAs<QuizInfoViewController>();
    environment_.manager->deleteQuiz(quiz, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            // A full reload rather than the removal of one row: deleting the last finished quiz
            // also removes the info section, and deleting the last quiz brings in the placeholder.
            self->reloadTable();
        }
    });
}

// Asks before a deletion, for one quiz or for all. Cancel has no handler and so changes nothing;
// only Delete runs onDelete, which must not be empty, since calling an empty std::function throws.
void QuizInfoViewController::confirmDeletion(std::optional<std::string> title,
                                             std::optional<std::string> message,
                                             std::function<void()> onDelete) {
    auto alert = sys::ui::make<sys::ui::AlertController>(std::move(title), std::move(message),
                                                         sys::ui::AlertControllerStyle::alert);
    alert->addAction(sys::ui::make<sys::ui::AlertAction>(localized("Cancel"),
                                                         sys::ui::AlertActionStyle::cancel));
    alert->addAction(sys::ui::make<sys::ui::AlertAction>(
        localized("Delete"), sys::ui::AlertActionStyle::destructive,
        [onDelete = std::move(onDelete)](sys::ui::AlertAction&) { onDelete(); }));
    present(alert, true);
}

bool QuizInfoViewController::confirmDeleteQuiz(const Quiz& quiz) {
    auto weakSelf = weakAs<QuizInfoViewController>();
    confirmDeletion(localized("quizzes.delete.quiz.title"), std::nullopt, [weakSelf, quiz] {
        if (auto self = weakSelf.lock()) {
            self->deleteQuiz(quiz);
        }
    });
    // Returned as soon as the alert has been presented, so it says nothing about the user's
    // answer; the deletion follows later from the alert's action.
    return true;
}

void QuizInfoViewController::clearAll() {
    auto weakSelf = weakAs<QuizInfoViewController>();
    confirmDeletion(localized("quizzes.delete.quizzes.all.title"), std::nullopt, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        // The completion takes the weak reference again instead of self, so a pending deletion
        // does not keep the hub alive.
        self->environment_.manager->deleteAllQuizzes([weakSelf] {
            if (auto hub = weakSelf.lock()) {
                hub->reloadTable();
            }
        });
    });
}

void QuizInfoViewController::openMenu() {
    if (environment_.openMenu) {
        environment_.openMenu();
    }
}

void QuizInfoViewController::retryCategoriesLoad() {
    // Cleared and reloaded before the request, so the row returns to the category cards while the
    // load runs. If that fails too, with nothing stored, the failure row comes back.
    categoriesLoadFailed_ = false;
    reloadTable();
    loadCategories();
}

void QuizInfoViewController::closePromotion() {
    // A second close while the row is already on its way out ends here, so row 1 is not deleted
    // twice.
    if (!showCalmira_) {
        return;
    }
    // Stored as well as held in showCalmira_, so the user's choice outlasts this controller.
    environment_.defaults.set(true, Calmira::closedFlagKey());
    tableView->performBatchUpdates([this] {
        // The counterpart of the insert in viewDidAppear: the flag and the row change in the same
        // update, so the info section goes from 2 rows to 1 in step with the table.
        showCalmira_ = false;
        tableView->deleteRows({{1, 1}});
    });
}

} // namespace velmora
