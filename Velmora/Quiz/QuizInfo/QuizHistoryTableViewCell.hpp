// One quiz of the hub's history: a white card with the category's icon (and, on an iPad, its
// title), the time taken or a note that the quiz is incomplete, the score and an arrow when the
// quiz can be opened. A leftward swipe opens the row's delete button.
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "system/objectdb/Database.hpp"
#include "system/sdk/imagedownloader/ImageDownloader.hpp"
#include "system/sdk/swipecells/SwipeTableCell.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"

#include <optional>

namespace velmora {

class QuizHistoryTableViewCell : public sys::sdk::swipecells::SwipeTableCell {
public:
    static constexpr const char* reuseIdentifier = "QuizHistoryTableViewCell";
    static constexpr double rowHeight = 60;

    void didInit() override;
    void layoutSubviews() override;
    /// Dims the card; the row's own highlight is not used.
    void setHighlighted(bool highlighted) override;

    /// Fills the card for the quiz; its category is looked up in `realm`.
    void configure(const Quiz& quiz, const sys::objectdb::Database& realm);
    /// The time text of a quiz: its duration when finished, else the localised "incomplete".
    static std::string timeText(const Quiz& quiz);
    /// "C/N", C in blue.
    static sys::ui::AttributedString scoreText(const Quiz& quiz);

    std::shared_ptr<sys::ui::View> content;
    std::shared_ptr<sys::ui::ImageView> timeImageView;
    std::optional<Quiz> quiz;
    std::shared_ptr<sys::ui::ImageView> categoryIconImageView;
    std::shared_ptr<sys::ui::Label> categoryNameLabel;
    std::shared_ptr<sys::ui::Label> timeLabel;
    std::shared_ptr<sys::ui::Label> scoreLabel;
    std::shared_ptr<sys::ui::ImageView> arrowImageView;

private:
    void loadIcon(const std::string& address);

    /// The score sits left of the arrow when the quiz can be opened, else at the card's edge.
    bool scoreBesideArrow_ = false;
    sys::sdk::imagedownloader::DownloadTask iconTask_;
};

} // namespace velmora
