// The kit's collection view: it owns a data source over its source type, registers its one cell
// class, is its own delegate, and applies a new source by a full reload or by the data source's
// diffing update.
#pragma once

#include "libs/ui/FrittleElements/CollectionViewExtensions.hpp"
#include "libs/ui/FrittleElements/DataSource.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/ui/CollectionView.hpp"

#include <functional>
#include <memory>

namespace frittleelements {

template <class Cell, class S>
class CollectionView : public sys::ui::CollectionView, public sys::ui::CollectionViewDelegate {
public:
    using ConfigureCell = std::function<void(const sys::ui::IndexPath&, Cell&)>;

    // The only way to make one: the frame, the layout, the first source and how updates apply.
    CollectionView(sys::ui::Rect frame, std::shared_ptr<sys::ui::CollectionViewFlowLayout> layout,
                   std::shared_ptr<S> source, bool useDiffs, bool shouldAnimateUpdate)
        : sys::ui::CollectionView(frame, std::move(layout))
        , useDiffs(useDiffs)
        , shouldAnimateUpdate(shouldAnimateUpdate)
        , initialSource_(std::move(source)) {}

    void didInit() override {
        sys::ui::CollectionView::didInit();
        setupDataSource();
        registerCell<Cell>(*this);
        setCollectionDelegate(this);
        setSource(std::move(initialSource_));
    }

    bool useDiffs;
    bool shouldAnimateUpdate;
    std::function<void(const sys::ui::IndexPath&)> didTapItem;

    std::shared_ptr<DataSource<S, Cell>> customDataSource() const { return customDataSource_; }
    // Hands the view's `configureCell` to a data source that has none of its own.
    virtual void setCustomDataSource(std::shared_ptr<DataSource<S, Cell>> dataSource) {
        customDataSource_ = std::move(dataSource);
        if (customDataSource_ && configureCell_ && !customDataSource_->configureCell) {
            customDataSource_->configureCell = configureCell_;
        }
    }

    std::shared_ptr<S> source() const { return requireDataSource().source; }
    void setSource(std::shared_ptr<S> source) {
        update(requireDataSource().source, std::move(source));
    }

    const ConfigureCell& configureCell() const { return configureCell_; }
    // Replaces the data source's closure too, also with none.
    void setConfigureCell(ConfigureCell configure) {
        configureCell_ = std::move(configure);
        requireDataSource().configureCell = configureCell_;
    }

    // Builds the data source that matches the view and installs it.
    virtual void setupDataSource() {
        setCustomDataSource(
            sys::ui::make<DataSource<S, Cell>>(sharedAs<sys::ui::CollectionView>()));
    }

    // A full reload when either source is missing or diffs are off; otherwise the data
    // source's diffing update.
    virtual void update(std::shared_ptr<S> oldSource, std::shared_ptr<S> newSource) {
        auto& dataSource = requireDataSource();
        if (!oldSource || !newSource || !useDiffs) {
            dataSource.source = std::move(newSource);
            reloadData();
            return;
        }
        dataSource.update(std::move(oldSource), std::move(newSource), shouldAnimateUpdate);
    }

    void didSelectItem(sys::ui::CollectionView&, const sys::ui::IndexPath& path) override {
        if (didTapItem) {
            didTapItem(path);
        }
    }
    // Empty, so that subclasses can react to the scrolling of a view that is its own delegate.
    void scrollViewDidScroll(sys::ui::ScrollView&) override {}
    void scrollViewWillBeginDragging(sys::ui::ScrollView&) override {}
    void scrollViewWillEndDragging(sys::ui::ScrollView&, sys::ui::Point, sys::ui::Point&) override {
    }

protected:
    DataSource<S, Cell>& requireDataSource() const {
        if (!customDataSource_) {
            sys::fatal("The collection view's data source is missing");
        }
        return *customDataSource_;
    }

private:
    std::shared_ptr<DataSource<S, Cell>> customDataSource_;
    ConfigureCell configureCell_;
    std::shared_ptr<S> initialSource_;
};

} // namespace frittleelements
