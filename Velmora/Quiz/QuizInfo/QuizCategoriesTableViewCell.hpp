// The hub's categories row: an introduction for a user without statistics, above a horizontally
// scrolling collection of category cards. The row watches the stored categories itself: it shows
// placeholder cards while none is stored and the real cards from the first change that finds
// some. A tap on a card asks the hub to start a new quiz of that category.
#pragma once

#include "Velmora/Quiz/QuizInfo/QuizServerCategoryCollectionViewCell.hpp"
#include "Velmora/Quiz/QuizServerCategory.hpp"
#include "system/objectdb/Database.hpp"
#include "system/objectdb/NotificationToken.hpp"
#include "system/objectdb/Results.hpp"
#include "system/sdk/skeleton/Skeleton.hpp"
#include "system/ui/CollectionView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/TableViewCell.hpp"

#include <functional>
#include <optional>

namespace velmora {

class QuizCategoriesTableViewCell : public sys::ui::TableViewCell,
                                    public sys::ui::CollectionViewDataSource,
                                    public sys::ui::CollectionViewDelegate {
public:
    static constexpr const char* reuseIdentifier = "QuizCategoriesTableViewCell";
    static constexpr long placeholderCount = 4;

    /// `startNewQuiz`: the tapped category.
    struct Action {
        QuizServerCategory category;
    };

    ~QuizCategoriesTableViewCell() override;
    void didInit() override;
    void prepareForReuse() override;
    void layoutSubviews() override;

    /// Starts watching the categories of `realm` (once per cell); the introduction shows while
    /// the database holds no statistics record.
    void observe(const sys::objectdb::Database& realm);
    /// The row's height at `width`.
    double rowHeight(double width) const;
    bool showsDescription() const { return showsDescription_; }

    /// The card width for a screen `screenWidth` wide.
    static sys::ui::Size cardSize(double screenWidth);
    /// 320 on a phone (two rows of cards), 156 on an iPad.
    static double collectionHeight();

    long numberOfItems(sys::ui::CollectionView&, long) override;
    std::shared_ptr<sys::ui::CollectionViewCell> cellForItem(sys::ui::CollectionView&,
                                                             const sys::ui::IndexPath&) override;
    void didSelectItem(sys::ui::CollectionView&, const sys::ui::IndexPath&) override;

    std::function<void(Action)> eventHandler;
    std::shared_ptr<sys::ui::CollectionView> collectionView;
    std::optional<sys::objectdb::Results<QuizServerCategory>> categories;
    std::shared_ptr<sys::ui::Label> descriptionLabel;
    std::shared_ptr<sys::ui::View> descriptionView;

private:
    /// Four placeholder cards of the card class.
    struct Placeholders : sys::sdk::skeleton::SkeletonCollectionDataSource {
        long numberOfItems(sys::ui::CollectionView&, long) override { return placeholderCount; }
        std::string cellIdentifier(sys::ui::CollectionView&, const sys::ui::IndexPath&) override {
            return QuizServerCategoryCollectionViewCell::reuseIdentifier;
        }
    };
    void categoriesChanged();
    /// Cards of `cardSize` in columns of two (phone) or one row (iPad), scrolling sideways.
    static void applyLayout(sys::ui::CollectionViewFlowLayout& layout);

    std::optional<sys::objectdb::Database> realm_;
    sys::objectdb::NotificationToken token_;
    bool showsDescription_ = true;
    Placeholders placeholders_;
};

} // namespace velmora
