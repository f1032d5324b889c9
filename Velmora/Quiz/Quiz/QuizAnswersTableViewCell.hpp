// The answers of one quiz question as tiles: a grid of two rows scrolling sideways for "grid"
// questions, a vertical list for every other kind. While answering one tile can be chosen; once
// checked, every tile shows the result.
#pragma once

#include "Velmora/Quiz/QuizQuestion.hpp"
#include "system/ui/CollectionView.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/TableViewCell.hpp"

#include <functional>
#include <optional>

namespace velmora {

/// The question screen's two states: answering, or the result shown.
enum class QuizPlayState { defaultState, checked };

class QuizAnswerCollectionViewCell : public sys::ui::CollectionViewCell {
public:
    enum class State { normal, selected, success, error, correct };

    void didInit() override;
    void configure(const QuizAnswer& answer, State state, bool isList);
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    State state = State::normal;
    std::shared_ptr<sys::ui::View> content;
    std::shared_ptr<sys::ui::Label> answerLabel;
    std::shared_ptr<sys::ui::Label> greatLabel;
    std::shared_ptr<sys::ui::ImageView> failedImageView;

private:
    void applyState();
};

/// The state of the tile of answer `index`: in `checked`, the chosen one is `success` or `error`
/// and every other right answer `correct`; while answering, the chosen one is `selected`.
QuizAnswerCollectionViewCell::State answerTileState(const std::vector<QuizAnswer>& answers,
                                                    std::size_t index,
                                                    std::optional<std::size_t> selected,
                                                    QuizPlayState state);

class QuizAnswersTableViewCell : public sys::ui::TableViewCell,
                                 public sys::ui::CollectionViewDataSource,
                                 public sys::ui::CollectionViewDelegate {
public:
    static constexpr const char* collectionIdentifier = "QuizAnswers.collection";
    static constexpr double listHeight = 280;

    struct Selected {
        sys::ui::IndexPath indexPath;
    };
    using Action = Selected;

    void didInit() override;
    void prepareForReuse() override;
    void configure(const QuizQuestion& question, QuizPlayState state);

    /// The width of a grid tile: half the screen within the side insets, less the gap.
    static double gridItemWidth();

    long numberOfItems(sys::ui::CollectionView&, long section) override;
    std::shared_ptr<sys::ui::CollectionViewCell> cellForItem(sys::ui::CollectionView&,
                                                             const sys::ui::IndexPath&) override;
    bool shouldSelectItem(sys::ui::CollectionView&, const sys::ui::IndexPath&) override;
    void didSelectItem(sys::ui::CollectionView&, const sys::ui::IndexPath&) override;
    std::optional<sys::ui::Size> sizeForItem(sys::ui::CollectionView&,
                                             const sys::ui::IndexPath&) override;

    std::function<void(Action)> eventHandler;
    std::shared_ptr<sys::ui::CollectionView> collectionView;
    std::optional<QuizQuestion> question;
    QuizPlayState state = QuizPlayState::defaultState;
    std::optional<sys::ui::IndexPath> selectedIndexPath;

private:
    bool isList() const;
    void applyLayout();
    void updateInsets();

    std::shared_ptr<sys::ui::LayoutConstraint> height_;
    std::shared_ptr<sys::ui::LayoutConstraint> leading_;
    std::shared_ptr<sys::ui::LayoutConstraint> trailing_;
};

} // namespace velmora
