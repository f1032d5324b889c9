// The hub's small rows: the placeholder of an empty history, the statistics cards (finished
// quizzes and average score) and the row that replaces the categories when none could be
// loaded, with "Try again".
#pragma once

#include "Velmora/Quiz/QuizStatistic.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/TableViewCell.hpp"

#include <functional>

namespace velmora {

/// A clear cell without selection style, the base of the hub's rows.
class QuizHubCell : public sys::ui::TableViewCell {
public:
    void didInit() override;
};

class QuizHistoryEmptyTableViewCell : public QuizHubCell {
public:
    static constexpr const char* reuseIdentifier = "QuizHistoryEmptyTableViewCell";
    static constexpr double rowHeight = 55;

    void didInit() override;
    void layoutSubviews() override;

    std::shared_ptr<sys::ui::Label> label;
};

class QuizStatisticTableViewCell : public QuizHubCell {
public:
    static constexpr const char* reuseIdentifier = "QuizStatisticTableViewCell";
    static constexpr double rowHeight = 100;

    void didInit() override;
    void layoutSubviews() override;
    void configure(const QuizStatistic& statistic);

    /// The average score, "66%", the number in blue.
    static sys::ui::AttributedString scoreText(const QuizStatistic& statistic);

    std::shared_ptr<sys::ui::View> finishedQuizesView;
    std::shared_ptr<sys::ui::View> scoreView;
    std::shared_ptr<sys::ui::Label> finishedCountLabel;
    std::shared_ptr<sys::ui::Label> finishedDescription;
    std::shared_ptr<sys::ui::Label> scoreLabel;
    std::shared_ptr<sys::ui::Label> scoreDescription;
};

class QuizCategoriesLoadFailedTableViewCell : public QuizHubCell {
public:
    static constexpr const char* reuseIdentifier = "QuizCategoriesLoadFailedTableViewCell";
    enum class Action { tryAgain };

    /// 130 on an iPad, 191 on a phone.
    static double rowHeight();

    void didInit() override;
    void layoutSubviews() override;

    std::function<void(Action)> eventHandler;
    std::shared_ptr<sys::ui::View> content;
    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Button> tryAgainButton;
    std::shared_ptr<sys::ui::Label> descriptionLabel;

private:
    /// The side inset of the cell's making: this row keeps it.
    double sideInset_ = 16;
};

} // namespace velmora
