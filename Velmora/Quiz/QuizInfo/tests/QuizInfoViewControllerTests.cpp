// The quiz hub driven as a person would: its sections and rows for what is stored, the rows one
// may open, the continue alert, deleting by swipe and by "Clear All", the promotion card, and the
// categories row from placeholders to cards.
#include "Velmora/Quiz/QuizInfo/Calmira.hpp"
#include "Velmora/Quiz/QuizInfo/QuizCalmiraTableViewCell.hpp"
#include "Velmora/Quiz/QuizInfo/QuizCategoriesTableViewCell.hpp"
#include "Velmora/Quiz/QuizInfo/QuizHistoryTableViewCell.hpp"
#include "Velmora/Quiz/QuizInfo/QuizHubCells.hpp"
#include "Velmora/Quiz/QuizInfo/QuizServerCategoryCollectionViewCell.hpp"
#include "Velmora/Quiz/QuizInfo/tests/QuizHubHarness.hpp"
#include "Velmora/Shared/StoredFlag.hpp"
#include "system/sdk/skeleton/Skeleton.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::QuizHubHarness;
using testing::storeQuiz;
using testing::storeStatistic;

// Each case lists the expected row count of each section from top to bottom. Categories come first
// and history last; the statistic section stands between them only in the case with a finished
// quiz, which makes three sections instead of two.
TEST(QuizInfoViewControllerTest, SectionsAndRowsFollowWhatIsStored) {
    struct Case {
        const char* name;
        std::function<void(sys::objectdb::Database&)> fill;
        std::vector<long> rows;
        bool clearAll;
    };
    const std::vector<Case> cases{
        {"nothing stored", {}, {1, 1}, false},
        {"unfinished only",
         [](auto& realm) {
             // The older quiz is stored first, so the order check below fails if the hub shows
             // quizzes as they were stored.
             storeQuiz(realm, false, 10, 0, 0, 5);
             storeQuiz(realm, false, 10, 0, 0, 1);
         },
         {1, 2},
         true},
        {"a finished quiz",
         [](auto& realm) {
             storeQuiz(realm, true, 10, 7, 10, 5);
             storeQuiz(realm, false, 10, 0, 0, 1);
         },
         {1, 1, 2},
         true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QuizHubHarness harness(testing::categoriesReply(4), test.fill);
        harness.show();
        auto& table = *harness.hub->tableView;
        // An assertion that stops the case, since the loop below asks the table for each of these
        // sections by number.
        ASSERT_EQ(table.numberOfSections(), static_cast<long>(test.rows.size()));
        for (std::size_t section = 0; section < test.rows.size(); ++section) {
            EXPECT_EQ(table.numberOfRows(static_cast<long>(section)), test.rows[section]);
        }
        // History is the last section, so its index is 1 or 2 depending on whether the statistic
        // is shown.
        const long history = static_cast<long>(test.rows.size()) - 1;
        EXPECT_EQ(test.clearAll,
                  sys::ui::testing::findViewWithText(harness.window, "Clear All") != nullptr);
        // One history row without "Clear All" means the row is the empty message, not a quiz. The
        // other branch reads two items, so a new case with quizzes needs at least two of them with
        // different dates.
        if (test.rows.back() == 1 && !test.clearAll) {
            EXPECT_TRUE(
                std::dynamic_pointer_cast<QuizHistoryEmptyTableViewCell>(harness.cell(history, 0)));
        } else {
            // newest first
            const auto first = harness.hub->items()[0].get(Quiz::date);
            const auto second = harness.hub->items()[1].get(Quiz::date);
            EXPECT_GT(first.timeIntervalSinceReferenceDate, second.timeIntervalSinceReferenceDate);
        }
        if (test.rows.size() == 3) {
            EXPECT_TRUE(std::dynamic_pointer_cast<QuizStatisticTableViewCell>(harness.cell(1, 0)));
        }
    }
}

// Asks the hub directly which rows it lets one select, then taps the two that open. A finished
// quiz opens for review only when each question has an answer; an unfinished one can be continued.
TEST(QuizInfoViewControllerTest, OnlyQuizzesThatCanBeOpenedAreSelectable) {
    QuizHubHarness harness(testing::categoriesReply(4),
                           [](auto& realm) {
                               storeQuiz(realm, true, 10, 7, 9,
                                         3); // finished, one question unanswered
                               storeQuiz(realm, true, 10, 7, 10, 2); // finished, all answered
                               storeQuiz(realm, false, 10, 2, 2, 1); // unfinished
                           },
                           {390, 1400});
    // Marks the continue alert as already shown, so that the tap on the unfinished quiz goes
    // straight to "continue" and no alert covers the next row.
    harness.defaults.set(true, QuizInfoViewController::continueDialogShownKey());
    harness.show();
    auto& table = *harness.hub->tableView;
    auto& hub = *harness.hub;
    // categories, statistic; newest first: unfinished, all answered, one unanswered
    const std::vector<std::pair<sys::ui::IndexPath, bool>> rows{
        {{0, 0}, false}, {{1, 0}, false}, {{2, 0}, true}, {{2, 1}, true}, {{2, 2}, false}};
    for (const auto& [path, selectable] : rows) {
        // An empty result from willSelectRow refuses the selection, so has_value() tells whether
        // the row can be opened.
        EXPECT_EQ(hub.willSelectRow(table, path).has_value(), selectable)
            << path.section << "." << path.row();
    }
    for (const long row : {0L, 1L}) {
        ASSERT_TRUE(harness.tapRow(2, row));
        // The opened screen covers the hub, so it is popped before the next row is tapped.
        harness.navigation->popToRootViewController(false);
        harness.settle();
    }
    EXPECT_EQ(harness.opened, (std::vector<std::string>{"continue", "review"}));
}

// The first tap on an unfinished quiz brings the alert, later taps do not. With no finished quiz
// stored, history is section 1 here.
TEST(QuizInfoViewControllerTest, TheContinueAlertShowsOncePerInstall) {
    QuizHubHarness harness(testing::categoriesReply(4),
                           [](auto& realm) { storeQuiz(realm, false, 10, 2, 2, 1); });
    harness.show();
    ASSERT_TRUE(harness.tapRow(1, 0));
    EXPECT_EQ(harness.opened, std::vector<std::string>{"alert"});
    // Already stored while the alert is up, before a choice is made: showing the alert is what
    // uses it up, not continuing from it.
    EXPECT_TRUE(storedFlag(harness.defaults, QuizInfoViewController::continueDialogShownKey()));
    harness.navigation->dismiss(false);
    // Stands for the alert's positive button: it runs the function the hub passed along with the
    // alert.
    harness.continueFromAlert();
    harness.settle();
    harness.navigation->popToRootViewController(false);
    harness.settle();
    ASSERT_TRUE(harness.tapRow(1, 0));
    // The first "continue" comes from the alert, the second straight from the tap on the row.
    EXPECT_EQ(harness.opened, (std::vector<std::string>{"alert", "continue", "continue"}));
}

// Goes the whole way from the swipe to the database: swiping only uncovers the button, the button
// only asks, and the quiz goes when "Delete" is chosen.
TEST(QuizInfoViewControllerTest, ASwipedQuizIsDeletedAfterTheConfirmation) {
    QuizHubHarness harness(testing::categoriesReply(4), [](auto& realm) {
        storeQuiz(realm, true, 10, 7, 10, 2);
        storeQuiz(realm, false, 10, 2, 2, 1);
        storeStatistic(realm, 1, 10, 7);
    });
    harness.show();
    // Newest first, the unfinished quiz from 1 minute ago is row 0, so row 1 is the finished one
    // from 2 minutes ago.
    auto row = std::dynamic_pointer_cast<QuizHistoryTableViewCell>(harness.cell(2, 1));
    ASSERT_TRUE(row);
    ASSERT_TRUE(sys::ui::testing::pan(*row->content, {-160, 0}));
    harness.settle();
    ASSERT_TRUE(row->isSwipeOpen());
    ASSERT_TRUE(sys::ui::testing::tap(*row->rightButtons().front()));
    harness.settle();
    auto alert = sys::ui::testing::presentedAlert(*harness.window);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Delete this quiz?");
    // Both quizzes are still stored while the question is open.
    EXPECT_EQ(harness.realm.objects<Quiz>().size(), 2u);
    ASSERT_TRUE(sys::ui::testing::chooseAlertAction(*harness.window, "Delete"));
    harness.settle();
    // the finished quiz went: its statistics and the info section with it
    EXPECT_EQ(harness.realm.objects<Quiz>().size(), 1u);
    EXPECT_EQ(harness.hub->tableView->numberOfSections(), 2);
    // The statistic itself stays stored, less the deleted quiz's share: 10 questions minus that
    // quiz's 10 leaves 0.
    EXPECT_EQ(harness.realm.objects<QuizStatistic>().first()->get(QuizStatistic::questions), 0);
}

// Goes through the question twice, first cancelling and then confirming, to show that the tap on
// "Clear All" deletes nothing by itself.
TEST(QuizInfoViewControllerTest, ClearAllDeletesEveryQuizOnlyWhenConfirmed) {
    QuizHubHarness harness(testing::categoriesReply(4), [](auto& realm) {
        storeQuiz(realm, true, 10, 7, 10, 2);
        storeQuiz(realm, false, 10, 2, 2, 1);
    });
    harness.show();
    auto clearAll = sys::ui::testing::findViewWithText(harness.window, "Clear All");
    // The search result is tested before it is dereferenced, so a button that is not found fails
    // the test instead of crashing it.
    ASSERT_TRUE(clearAll && sys::ui::testing::tap(*clearAll));
    harness.settle();
    ASSERT_TRUE(sys::ui::testing::chooseAlertAction(*harness.window, "Cancel"));
    EXPECT_EQ(harness.realm.objects<Quiz>().size(), 2u);
    // Searched for again, which also shows that cancelling left the button in place.
    clearAll = sys::ui::testing::findViewWithText(harness.window, "Clear All");
    ASSERT_TRUE(clearAll && sys::ui::testing::tap(*clearAll));
    harness.settle();
    EXPECT_EQ(sys::ui::testing::presentedAlert(*harness.window)->alertTitle(),
              "Delete all quizzes?");
    ASSERT_TRUE(sys::ui::testing::chooseAlertAction(*harness.window, "Delete"));
    harness.settle();
    EXPECT_TRUE(harness.realm.objects<Quiz>().empty());
    // History has moved from section 2 to section 1, because the statistic section went with the
    // last finished quiz.
    EXPECT_TRUE(std::dynamic_pointer_cast<QuizHistoryEmptyTableViewCell>(harness.cell(1, 0)));
    EXPECT_FALSE(sys::ui::testing::findViewWithText(harness.window, "Clear All"));
}

// The promotion is the second row of the statistic section, so a finished quiz has to be stored
// for it to have a place. Opening it leaves the card where it is; its close button removes the row
// and stores the flag.
TEST(QuizInfoViewControllerTest, ThePromotionRowIsInsertedOnceAndClosedForGood) {
    QuizHubHarness harness(testing::categoriesReply(4), [](auto& realm) {
        storeQuiz(realm, true, 10, 7, 10, 2);
        storeStatistic(realm, 1, 10, 7);
    });
    // Set before show(), so that the hub's first appearance is already allowed to add the card.
    harness.promotionAllowed = true;
    harness.show();
    ASSERT_TRUE(harness.hub->showCalmira());
    // The statistic row and the promotion under it.
    EXPECT_EQ(harness.hub->tableView->numberOfRows(1), 2);
    auto card = std::dynamic_pointer_cast<QuizCalmiraTableViewCell>(harness.cell(1, 1));
    ASSERT_TRUE(card);
    EXPECT_TRUE(harness.tapRow(1, 1));
    EXPECT_EQ(harness.promotionsPresented, 1);
    ASSERT_TRUE(sys::ui::testing::tap(*card->closeButton));
    harness.settle();
    EXPECT_FALSE(harness.hub->showCalmira());
    EXPECT_EQ(harness.hub->tableView->numberOfRows(1), 1);
    // The stored flag outlasts this screen: Calmira::shouldShowInQuiz refuses the card while it is
    // set.
    EXPECT_TRUE(storedFlag(harness.defaults, Calmira::closedFlagKey()));
}

// With no categories to send, the scripted server answers with a timeout, and the categories row
// becomes one with a button to load again.
TEST(QuizInfoViewControllerTest, AFailedFirstLoadOffersTryAgain) {
    QuizHubHarness harness("");
    harness.show();
    auto failed =
        std::dynamic_pointer_cast<QuizCategoriesLoadFailedTableViewCell>(harness.cell(0, 0));
    ASSERT_TRUE(failed);
    // From here on the server succeeds, so the same request made by the button brings five
    // categories.
    harness.categories = testing::categoriesReply(5);
    ASSERT_TRUE(sys::ui::testing::tap(*failed->tryAgainButton));
    harness.settle();
    // The load that failed on appearance and the one the button started; a higher count would mean
    // the hub had asked again by itself.
    EXPECT_EQ(harness.categoryRequests, 2);
    auto row = std::dynamic_pointer_cast<QuizCategoriesTableViewCell>(harness.cell(0, 0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->collectionView->numberOfItems(0), 5);
    // Five cards can be scrolled; the next test checks that three cards do not bounce.
    EXPECT_TRUE(row->collectionView->bounces());
}

// Catches the row between a request and its answer. The transport answers from the main loop, so a
// layout without running the loop shows the placeholders, and settle() then brings the cards.
TEST(QuizInfoViewControllerTest, TheCategoriesRowShowsPlaceholdersUntilCategoriesAreStored) {
    QuizHubHarness harness("");
    harness.show();
    // The failed first load leaves no categories stored, which the placeholders need; stored ones
    // would be shown at once.
    ASSERT_TRUE(harness.hub->categoriesLoadFailed());
    harness.categories = testing::categoriesReply(3);
    harness.hub->retryCategoriesLoad();
    // the reload makes the row before the answer comes: placeholders
    harness.window->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<QuizCategoriesTableViewCell>(harness.cell(0, 0));
    ASSERT_TRUE(row);
    EXPECT_TRUE(sys::sdk::skeleton::isSkeletonActive(*row->collectionView));
    EXPECT_EQ(row->collectionView->numberOfItems(0), QuizCategoriesTableViewCell::placeholderCount);
    harness.settle();
    // The same row object changes from placeholders to cards, so `row` stays valid across the
    // answer.
    EXPECT_FALSE(sys::sdk::skeleton::isSkeletonActive(*row->collectionView));
    EXPECT_EQ(row->collectionView->numberOfItems(0), 3);
    EXPECT_FALSE(row->collectionView->bounces());
    // a tap on a card starts a quiz of its category
    harness.window->layoutIfNeeded();
    // Items count from 0 and ids from 1, so item 1 is category 2, and its tap is recorded as "new
    // 2".
    auto card = std::dynamic_pointer_cast<QuizServerCategoryCollectionViewCell>(
        row->collectionView->cellForItem({0, 1}));
    ASSERT_TRUE(card);
    // the icon's address is no web address: nothing is fetched
    EXPECT_FALSE(card->downloadTask);
    EXPECT_EQ(card->titleLabel->attributedText()->string(), "Category 2");
    ASSERT_TRUE(sys::ui::testing::tap(*card));
    harness.settle();
    EXPECT_EQ(harness.opened, std::vector<std::string>{"new 2"});
}

// A finger on a row's card dims it while it rests there: history and promotion cards to 80 %,
// category cards to half; a quiz that cannot be opened does not react.
TEST(QuizInfoViewControllerTest, CardsUnderAFingerDimUntilItLifts) {
    QuizHubHarness harness(testing::categoriesReply(4),
                           [](auto& realm) {
                               storeQuiz(realm, false, 10, 2, 2, 1); // unfinished
                               storeQuiz(realm, true, 10, 7, 9, 3);  // one unanswered
                               storeStatistic(realm, 1, 10, 7);
                           },
                           {390, 1400});
    harness.defaults.set(true, QuizInfoViewController::continueDialogShownKey());
    // Gives the statistic section its second row, the promotion card looked up below at row 1.
    harness.promotionAllowed = true;
    harness.show();
    harness.window->layoutIfNeeded();
    auto categories = std::dynamic_pointer_cast<QuizCategoriesTableViewCell>(harness.cell(0, 0));
    ASSERT_TRUE(categories);
    auto promotion = std::dynamic_pointer_cast<QuizCalmiraTableViewCell>(harness.cell(1, 1));
    // Row 0 is the newer, unfinished quiz, which opens; row 1 is the finished one with 9 of 10
    // questions answered, which does not.
    auto open = std::dynamic_pointer_cast<QuizHistoryTableViewCell>(harness.cell(2, 0));
    auto closed = std::dynamic_pointer_cast<QuizHistoryTableViewCell>(harness.cell(2, 1));
    ASSERT_TRUE(promotion && open && closed);
    // The touched view and the one that dims are named apart, because a category card dims itself
    // while the other rows are touched on the cell and dim its content. Both are references, so
    // the cells must stay on screen through the loop.
    const struct {
        const char* name;
        sys::ui::View& touched;
        sys::ui::View& dimmed;
        double pressedAlpha;
    } cases[] = {
        {"category card", *categories->collectionView->cellForItem({0, 0}),
         *categories->collectionView->cellForItem({0, 0}), 0.5},
        {"promotion", *promotion, *promotion->content, 0.8},
        {"quiz that opens", *open, *open->content, 0.8},
        {"quiz that does not open", *closed, *closed->content, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto finger = sys::ui::testing::touchDown(c.touched);
        ASSERT_TRUE(finger);
        EXPECT_DOUBLE_EQ(c.dimmed.alpha(), c.pressedAlpha);
        // Ends the touch by cancelling it, so that it does not become a tap and open a screen over
        // the rows still to be tried.
        finger->cancel();
        EXPECT_DOUBLE_EQ(c.dimmed.alpha(), 1);
    }
}

// Icons served over the network fill each category card's top-left corner and each history
// row's leading square, so that the cards and rows start with their pictures, not with a gap.
TEST(QuizInfoViewControllerTest, CardsAndHistoryRowsShowTheirCategoriesIcons) {
    // Declared before the harness and therefore destroyed after it, so the server is still there
    // for as long as the hub may ask for icons.
    testing::CategoryIconServer icons;
    QuizHubHarness harness(testing::categoriesReply(4, icons.base()), [](auto& realm) {
        // The last argument names the category whose icon the row shows; "2" and "3" are both
        // among the four ids in the reply.
        storeQuiz(realm, true, 10, 7, 10, 5, "2");
        storeQuiz(realm, false, 10, 3, 3, 1, "3");
        storeStatistic(realm, 1, 10, 7);
    });
    harness.show();
    // the history rows find their categories once these are stored: on the next visit
    harness.showAgain();
    auto row = std::dynamic_pointer_cast<QuizCategoriesTableViewCell>(harness.cell(0, 0));
    ASSERT_TRUE(row);
    std::vector<std::shared_ptr<QuizServerCategoryCollectionViewCell>> cards;
    for (long item = 0; item < 4; ++item) {
        cards.push_back(std::dynamic_pointer_cast<QuizServerCategoryCollectionViewCell>(
            row->collectionView->cellForItem({0, item})));
        ASSERT_TRUE(cards.back()) << "card " << item;
    }
    std::vector<std::shared_ptr<QuizHistoryTableViewCell>> rows;
    for (long index = 0; index < 2; ++index) {
        rows.push_back(std::dynamic_pointer_cast<QuizHistoryTableViewCell>(harness.cell(2, index)));
        ASSERT_TRUE(rows.back()) << "history row " << index;
    }
    // The icons travel over a loopback connection, so an idle main loop does not mean that they
    // have arrived. The wait is for the pictures themselves, with 30 seconds as its limit.
    const auto allShown = [&] {
        return std::ranges::all_of(
                   cards,
                   [](const auto& card) { return card->iconImageView->image() != nullptr; }) &&
               std::ranges::all_of(rows, [](const auto& shown) {
                   return shown->categoryIconImageView->image() != nullptr;
               });
    };
    harness.loop.runUntil(allShown, std::chrono::seconds(30));
    harness.settle();
    for (std::size_t item = 0; item < cards.size(); ++item) {
        SCOPED_TRACE("card " + std::to_string(item));
        const auto& card = *cards[item];
        EXPECT_EQ(card.iconImageView->frame(), (sys::ui::Rect{{16, 16}, {40, 40}}));
        // The icon ends at 16 + 40 = 56, so the title begins 8 below it.
        EXPECT_EQ(card.titleLabel->frame().minY(), 64) << "the title right under the icon";
    }
    EXPECT_NE(cards[0]->iconImageView->image(), cards[1]->iconImageView->image())
        << "every category its own icon";
    for (const auto& shown : rows) {
        EXPECT_EQ(shown->categoryIconImageView->frame(), (sys::ui::Rect{{8, 6}, {40, 40}}));
        // The icon ends at 8 + 40 = 48, and 16 more makes 64.
        EXPECT_EQ(shown->timeImageView->frame().minX(), 64) << "16 after the icon";
    }
}

// The promotion's line wraps in its column at its own size; it shrinks only what does not fit.
TEST(QuizInfoViewControllerTest, ThePromotionTextWrapsAtItsSizeOverItsPicture) {
    // Wrapping depends on measured text, so the engine is installed before the card is made and
    // laid out.
    sys::ui::PangoTextEngine::install();
    QuizHubHarness harness(testing::categoriesReply(4), [](auto& realm) {
        storeQuiz(realm, true, 10, 7, 10, 2);
        storeStatistic(realm, 1, 10, 7);
    });
    harness.promotionAllowed = true;
    harness.show();
    auto card = std::dynamic_pointer_cast<QuizCalmiraTableViewCell>(harness.cell(1, 1));
    ASSERT_TRUE(card);
    harness.window->layoutIfNeeded();
    const auto& label = *card->label;
    // The displayed font is the one left after shrinking to fit; equal to the label's own, it
    // shows that the text kept its size.
    EXPECT_EQ(label.displayedFont(), label.font()) << "not shrunk";
    ASSERT_TRUE(label.attributedText());
    EXPECT_EQ(label.attributedText()->runs().front().attributes.font->pointSize(), 14);
    EXPECT_EQ(label.frame().width(), 157);
    // The bound lies between one line and two: for a font of 14 points the label has to be higher
    // than 21.
    EXPECT_GT(label.frame().height(), 1.5 * label.font().pointSize()) << "two lines";
    EXPECT_LE(label.frame().maxY(), card->content->bounds().maxY() - 4);
    EXPECT_TRUE(card->backgroundImageView->image());
    EXPECT_EQ(card->backgroundImageView->frame(), card->content->bounds());
}

// The sizes depend on the current device's kind and orientation as well as on the width passed in.
// The card height is 156 in each case; the phone's row of 320 holds two cards one above the other
// with 8 left over, the pad's row of 156 holds one.
TEST(QuizHubCellsTest, CardSizesByDevice) {
    auto& device = sys::ui::Device::current();
    struct Case {
        sys::ui::UserInterfaceIdiom idiom;
        sys::ui::DeviceOrientation orientation;
        double screenWidth;
        double cardWidth;
        double rowHeight;
    };
    for (const auto& test : std::vector<Case>{
             {sys::ui::UserInterfaceIdiom::phone, sys::ui::DeviceOrientation::portrait, 375, 167.5,
              320},
             {sys::ui::UserInterfaceIdiom::pad, sys::ui::DeviceOrientation::landscapeRight, 1366,
              225.5, 156},
             {sys::ui::UserInterfaceIdiom::pad, sys::ui::DeviceOrientation::portrait, 1024, 200,
              156},
         }) {
        device.setUserInterfaceIdiom(test.idiom);
        device.setOrientation(test.orientation);
        EXPECT_EQ(QuizCategoriesTableViewCell::cardSize(test.screenWidth),
                  (sys::ui::Size{test.cardWidth, 156}));
        EXPECT_EQ(QuizCategoriesTableViewCell::collectionHeight(), test.rowHeight);
    }
    // The current device is shared by the whole process, so it is set back to an upright phone for
    // the tests that run after this one. The checks above do not stop the test when they fail, so
    // this is still reached.
    device.setUserInterfaceIdiom(sys::ui::UserInterfaceIdiom::phone);
    device.setOrientation(sys::ui::DeviceOrientation::portrait);
}

// Checks the texts without showing the hub; the harness only lends its database to the two
// quizzes.
TEST(QuizHubCellsTest, HistoryAndStatisticsTexts) {
    QuizHubHarness harness(testing::categoriesReply(1));
    const auto finished = storeQuiz(harness.realm, true, 10, 7, 10, 1);
    const auto unfinished = storeQuiz(harness.realm, false, 10, 2, 2, 1);
    // 7 questions are marked right out of 10 stored. The text has two differently styled runs, and
    // the first one carries the blue.
    EXPECT_EQ(QuizHistoryTableViewCell::scoreText(finished).string(), "7/10");
    const auto runs = QuizHistoryTableViewCell::scoreText(finished).runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].attributes.foregroundColor, sys::ui::Color::sRGB(0, 132.0 / 255, 1, 1));
    // storeQuiz gives unfinished quizzes a time of 125 too, so the word must come from the quiz
    // not being finished, not from its time being unset.
    EXPECT_EQ(QuizHistoryTableViewCell::timeText(unfinished), "Incomplete");
    struct Case {
        std::int64_t quizzes, questions, correct;
        const char* shown;
    };
    // The percentage is cut off, not rounded: 20 of 30 is 66.67 and shows as 66%. Without
    // questions it is 0%, with no division by zero, even when a finished quiz is counted.
    for (const auto& test :
         std::vector<Case>{{3, 30, 20, "66%"}, {0, 0, 0, "0%"}, {1, 0, 0, "0%"}}) {
        QuizStatistic statistic;
        statistic.set(QuizStatistic::finishedQuizsCount, test.quizzes);
        statistic.set(QuizStatistic::questions, test.questions);
        statistic.set(QuizStatistic::correctAnswers, test.correct);
        EXPECT_EQ(QuizStatisticTableViewCell::scoreText(statistic).string(), test.shown);
    }
}

// The cases close in on the score limit from both sides: 181 of 200 (90.5%) still shows the card
// and 182 of 200 (91%) does not. Of the locales tried, the United States and Canada show it, while
// Britain and a bare "en" without a region do not. It also stays away with no finished quiz, or
// once it was closed.
TEST(CalmiraTest, TheQuizCardFollowsRegionScoreAndTheClosedFlag) {
    struct Case {
        const char* locale;
        std::int64_t quizzes, questions, correct;
        bool closed;
        bool shows;
    };
    const std::vector<Case> cases{
        {"en_US", 1, 10, 9, false, true},     {"en_CA", 1, 200, 181, false, true},
        {"en_US", 1, 200, 182, false, false}, {"en_US", 1, 100, 91, false, false},
        {"en_US", 1, 1, 1, false, false},     {"en_GB", 1, 10, 5, false, false},
        {"en", 1, 10, 5, false, false},       {"en_US", 0, 0, 0, false, false},
        {"en_US", 1, 10, 5, true, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.locale) + " " + std::to_string(test.correct) + "/" +
                     std::to_string(test.questions));
        // A new harness for each case, so that neither the statistic nor the closed flag carries
        // over to the next one.
        QuizHubHarness harness(testing::categoriesReply(1));
        storeStatistic(harness.realm, test.quizzes, test.questions, test.correct);
        if (test.closed) {
            harness.defaults.set(true, Calmira::closedFlagKey());
        }
        EXPECT_EQ(
            Calmira::shouldShowInQuiz(harness.realm, harness.defaults, sys::Locale{test.locale}),
            test.shows);
    }
}

// The names do not run parallel: the source called quiz has the raw value "Quizzes" but the
// campaign "screen", while the campaign "quizzes" belongs to the deep link. "quiz" is no raw value
// and gives nothing.
TEST(CalmiraTest, LinksAndTextKeys) {
    EXPECT_EQ(Calmira::link(Calmira::Source::quiz).query(), "campaign=screen");
    EXPECT_EQ(Calmira::link(Calmira::Source::deepLink).query(), "campaign=quizzes");
    EXPECT_EQ(Calmira::link(Calmira::Source::settings).query(), "campaign=settings");
    EXPECT_EQ(Calmira::sourceFromRawValue("Quizzes"), Calmira::Source::quiz);
    EXPECT_FALSE(Calmira::sourceFromRawValue("quiz"));
    EXPECT_EQ(CalmiraMarlow::current().bannerKey, "calmira.quiz_v2");
    // A configuration that gives nothing but a titleKey is not taken over: the result keeps
    // "calmira.title" instead of "x".
    EXPECT_EQ(CalmiraMarlow::fromConfiguration(R"({"Calmira": {"titleKey": "x"}})").titleKey,
              "calmira.title");
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// Takes pictures of the filled hub and of the continue alert over it. The wait for the icons has
// to come before the first picture, or it could be taken with icons still on their way.
TEST(QuizInfoViewControllerPicture, TheHubWithCategoriesStatisticsPromotionAndHistory) {
    sys::ui::PangoTextEngine::install();
    testing::CategoryIconServer icons;
    testing::QuizHubHarness harness(testing::categoriesReply(4, icons.base()), [](auto& realm) {
        storeQuiz(realm, true, 10, 7, 10, 30, "1");
        storeQuiz(realm, true, 10, 6, 9, 20, "2");
        storeQuiz(realm, false, 10, 3, 3, 10, "4");
        // Agrees with the two finished quizzes above: 20 questions, and 7 + 6 = 13 right.
        storeStatistic(realm, 2, 20, 13);
    });
    harness.promotionAllowed = true;
    harness.show();
    // The history rows get their icons on this second appearance, once the first has stored the
    // categories.
    harness.showAgain();
    ASSERT_EQ(harness.hub->tableView->numberOfSections(), 3);
    ASSERT_TRUE(harness.hub->showCalmira());
    auto row = std::dynamic_pointer_cast<QuizCategoriesTableViewCell>(harness.cell(0, 0));
    ASSERT_TRUE(row);
    harness.loop.runUntil(
        [&] {
            return std::ranges::all_of(
                       row->collectionView->visibleCells(),
                       [](const auto& cell) {
                           return std::static_pointer_cast<QuizServerCategoryCollectionViewCell>(
                                      cell)
                                      ->iconImageView->image() != nullptr;
                       }) &&
                   std::ranges::all_of(
                       harness.hub->tableView->visibleCells(), [](const auto& cell) {
                           auto quiz = std::dynamic_pointer_cast<QuizHistoryTableViewCell>(cell);
                           // Cells that are not history rows, such as the statistic and the
                           // promotion, count as ready, since they have no category icon to wait
                           // for.
                           return !quiz || quiz->categoryIconImageView->image();
                       });
        },
        std::chrono::seconds(30));
    harness.settle();
    {
        // The picture check returns the faults it found, so an empty list is a pass, and the
        // message prints the list otherwise.
        const auto faults = sys::ui::testing::takePicture(*harness.window, "quiz-hub.png");
        EXPECT_TRUE(faults.empty()) << "quiz-hub.png" << ": " << ::testing::PrintToString(faults);
    }

    // A finger on the unfinished quiz asks first whether to continue it.
    ASSERT_TRUE(harness.tapRow(2, 0));
    ASSERT_EQ(harness.opened, std::vector<std::string>{"alert"});
    // Moves the test loop's clock on by a second, so that timed steps of the alert's appearance
    // are behind it when the picture is taken.
    harness.loop.advance(std::chrono::seconds(1));
    harness.settle();
    {
        const auto faults =
            sys::ui::testing::takePicture(*harness.window, "quiz-continue-alert.png");
        EXPECT_TRUE(faults.empty())
            << "quiz-continue-alert.png" << ": " << ::testing::PrintToString(faults);
    }
}

} // namespace
} // namespace velmora
