// The two cells that show a quiz question's HTML. The grid cell (for "grid" questions) adds the
// question's optional picture with an error state and a retry, and reports `loaded` whenever the
// page's height is known, so that its owner can lay the table out again; the formula cell (every
// other kind) shows the page alone in a block of fixed height.
#pragma once

#include "Velmora/Quiz/Quiz/QuizQuestionPage.hpp"
#include "Velmora/Quiz/QuizQuestion.hpp"
#include "system/sdk/imagedownloader/ImageDownloader.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/TableViewCell.hpp"

#include <functional>
#include <optional>

namespace velmora {

class QuizQuestionTableViewCell : public sys::ui::TableViewCell {
public:
    static constexpr const char* refreshIdentifier = "QuizQuestion.refresh";

    enum class Action { loaded };

    /// The height left for the question when the answers grid, the actions and the bars fit on
    /// one screen with it.
    static double availableQuestionHeight();
    /// The address of a picture the cell loads: http and https only.
    static std::optional<sys::URL> pictureURL(const QuizQuestion& question);

    void didInit() override;
    void prepareForReuse() override;
    void configure(const QuizQuestion& question);
    void loadImage();

    std::function<void(Action)> eventHandler;
    std::unique_ptr<QuizQuestionPage> page;
    std::shared_ptr<sys::ui::View> content;
    std::shared_ptr<sys::ui::View> questionCenterContent;
    std::shared_ptr<sys::ui::View> imageContentView;
    std::shared_ptr<sys::ui::ImageView> questionImageView;
    std::optional<QuizQuestion> question;
    std::shared_ptr<sys::ui::View> errorView;
    std::shared_ptr<sys::ui::Label> errorLabel;
    std::shared_ptr<sys::ui::ImageView> errorIcon;
    std::shared_ptr<sys::ui::Button> refreshButton;

private:
    void updateContentConstraints();
    void pageMeasured(double height);

    std::shared_ptr<sys::ui::LayoutConstraint> webHeight_;
    std::shared_ptr<sys::ui::LayoutConstraint> webWidth_;
    std::shared_ptr<sys::ui::LayoutConstraint> contentLeading_;
    std::shared_ptr<sys::ui::LayoutConstraint> contentTrailing_;
    std::shared_ptr<sys::ui::LayoutConstraint> contentMinimum_;
    std::shared_ptr<sys::ui::LayoutConstraint> contentPreferred_;
    std::shared_ptr<sys::ui::LayoutConstraint> imageHeight_;
    sys::sdk::imagedownloader::DownloadTask download_;
};

class QuizFormulaQuestionTableViewCell : public sys::ui::TableViewCell {
public:
    static double availableFormulaHeight();

    void didInit() override;
    void prepareForReuse() override;
    void configure(const QuizQuestion& question);

    std::unique_ptr<QuizQuestionPage> page;
    std::shared_ptr<sys::ui::View> content;

private:
    std::shared_ptr<sys::ui::LayoutConstraint> contentHeight_;
    std::shared_ptr<sys::ui::LayoutConstraint> webHeight_;
    std::shared_ptr<sys::ui::LayoutConstraint> leading_;
    std::shared_ptr<sys::ui::LayoutConstraint> trailing_;
};

} // namespace velmora
