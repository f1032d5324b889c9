// The hub's appearance with many stored quizzes: it configures only the rows on screen, and its
// cost with 1,000 quizzes stays within twice its cost with 10 (processor time, medians).
#include "Velmora/Quiz/QuizInfo/tests/QuizHubHarness.hpp"
#include "system/testing/GrowthCheck.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>

namespace velmora {
namespace {

/// Stores `count` quizzes, every other one finished.
void storeMany(sys::objectdb::Database& realm, int count) {
    realm.write([&] {
        for (int index = 0; index < count; ++index) {
            Quiz quiz;
            std::vector<QuizQuestion> questions(10);
            quiz.set(Quiz::questions, questions);
            quiz.set(Quiz::finished, index % 2 == 0);
            quiz.set(Quiz::date, sys::Date{static_cast<double>(index)});
            quiz.set(Quiz::categoryId, std::to_string(1 + index % 4));
            realm.add(quiz);
        }
    });
}

/// One appearance of the hub: a fresh sorted query, the reload and the layout of what shows.
double appearanceSeconds(testing::QuizHubHarness& harness) {
    harness.hub->beginAppearanceTransition(false, false);
    harness.hub->endAppearanceTransition();
    const double start = sys::testing::processorSeconds();
    harness.hub->beginAppearanceTransition(true, false);
    harness.window->layoutIfNeeded();
    harness.hub->endAppearanceTransition();
    return sys::testing::processorSeconds() - start;
}

TEST(QuizHubScaling, AnAppearanceConfiguresTheVisibleRowsOnlyAndStaysWithinTwiceItsSmallCost) {
    testing::QuizHubHarness few(testing::categoriesReply(4),
                                [](auto& realm) { storeMany(realm, 10); });
    testing::QuizHubHarness many(testing::categoriesReply(4),
                                 [](auto& realm) { storeMany(realm, 1000); });
    few.show();
    many.show();
    // only the rows on screen are made: the same few for both
    EXPECT_EQ(many.hub->tableView->numberOfRows(2), 1000);
    const auto visibleRows = many.hub->tableView->visibleCells().size();
    EXPECT_LT(visibleRows, 20u);
    EXPECT_EQ(visibleRows, few.hub->tableView->visibleCells().size());

    std::vector<double> small;
    std::vector<double> large;
    appearanceSeconds(many);
    for (int run = 0; run < 7; ++run) {
        small.push_back(appearanceSeconds(few));
        large.push_back(appearanceSeconds(many));
    }
    std::sort(small.begin(), small.end());
    std::sort(large.begin(), large.end());
    const double ratio = large[3] / std::max(small[3], 1e-9);
    EXPECT_LT(ratio, 2.0);
    std::cout << "hub appearance, 10 quizzes: " << small[3] * 1e3
              << " ms, 1,000: " << large[3] * 1e3 << " ms, ratio " << ratio << "\n";
}

} // namespace
} // namespace velmora
