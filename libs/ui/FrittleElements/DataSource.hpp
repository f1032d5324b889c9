// The object between a source and a collection view: it answers the view's data-source
// questions, dequeues typed cells and hands them their models, and turns the difference between
// an old and a new source into one batch update followed by a refresh of the changed items at
// their positions after the batch.
#pragma once

#include "libs/ui/FrittleElements/CollectionViewExtensions.hpp"
#include "libs/ui/FrittleElements/ConfigurableCell.hpp"
#include "libs/ui/FrittleElements/Source.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/ui/CollectionView.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace frittleelements {

// `source` is the shared state behind every answer to the view: the counts, the items and the
// supplementary models are read from it at the moment of the question. Replacing it therefore
// changes what the view is told at once, which is why `update` controls when that happens. `S`
// supplies the counts, `item` and `diff`; `Cell` must accept `S::SourceType` through `setModel`.
template <class S, class Cell>
class DataSource : public sys::ui::Object, public sys::ui::CollectionViewDataSource {
public:
    using SourceType = S;
    using CellType = Cell;
    using ConfigureCell = std::function<void(const sys::ui::IndexPath&, Cell&)>;

    // Becomes the collection view's data source and points back at it without owning it.
    explicit DataSource(const std::shared_ptr<sys::ui::CollectionView>& collectionView)
        : collectionView(collectionView) {
        // In this body the name means the shared parameter, not the weak member it shadows. The
        // view receives a plain pointer, so nothing here makes view and data source own each
        // other.
        collectionView->setDataSource(this);
    }

    // Null until assigned, and then the view is told of zero sections. Assigning it directly tells
    // the view nothing; `update` does both.
    std::shared_ptr<S> source;
    // Optional. It runs when a cell is dequeued, not when `update` gives a visible cell a new
    // model in place.
    ConfigureCell configureCell;
    std::weak_ptr<sys::ui::CollectionView> collectionView;

    long numberOfSections(sys::ui::CollectionView&) override {
        return source ? source->numberOfSections() : 0;
    }
    long numberOfItems(sys::ui::CollectionView&, long section) override {
        return source ? source->numberOfItems(section) : 0;
    }
    std::shared_ptr<sys::ui::CollectionViewCell>
    cellForItem(sys::ui::CollectionView& view, const sys::ui::IndexPath& path) override {
        // A dequeued cell may still hold the model of its last use, which its `update` then
        // receives as the old one. `configureCell` runs before the model is set, so that `update`
        // already finds the cell configured.
        auto cell = dequeueReusableCell<Cell>(view, path);
        if (configureCell) {
            configureCell(path, *cell);
        }
        // Without an item at the path no model is assigned, so the cell's `update` does not run.
        if (auto model = item(path)) {
            cell->setModel(std::move(model));
        }
        return cell;
    }
    std::shared_ptr<sys::ui::ReusableView> supplementaryView(sys::ui::CollectionView&,
                                                             const std::string&,
                                                             const sys::ui::IndexPath&) override {
        // The base class knows no header or footer type, so a layout that asks for one needs a
        // subclass.
        sys::fatal("Subclass this class to handle supplementary views");
    }

    // Negative numbers and a null source give none here. Paths past the end are passed on to the
    // source's own `item`.
    std::optional<typename S::SourceType> item(const sys::ui::IndexPath& path) const {
        if (path.section < 0 || path.item < 0 || !source) {
            return std::nullopt;
        }
        return source->item(path.section, path.item);
    }

    // Applies the difference from `oldSource` to `newSource`: deletions, insertions and moves
    // in one batch that installs the new source, then the refresh of changed items (all
    // reloaded in one call when animated; otherwise a visible cell gets its new model in place
    // and an item off screen is reloaded alone).
    virtual void update(std::shared_ptr<S> oldSource, std::shared_ptr<S> newSource, bool animated) {
        auto view = collectionView.lock();
        // Both sources must be non-null. The difference is taken before `newSource` is moved from
        // below, and `oldSource` should be what the view shows now, since the deletions are
        // reported against it.
        const DiffWithIndexPath diff = newSource->diff(*oldSource);
        // With the view gone there is nothing to animate, but the source is still replaced.
        if (!view) {
            source = std::move(newSource);
            return;
        }
        if (!diff.deletes.empty() || !diff.inserts.empty() || !diff.moves.empty()) {
            // `diff` and `view` are captured by reference from this stack frame, so the closure
            // has to run before `update` returns. `keep` holds the data source alive for as long
            // as the closure exists.
            auto keep = this->template sharedAs<DataSource>();
            view->performBatchUpdates([&, keep, newSource] {
                // The counts change with this assignment, so it belongs in the same batch as the
                // changes that explain it: from 5 items, 2 deletions and 1 insertion lead to 4.
                source = newSource;
                view->deleteItems(diff.deletes);
                view->insertItems(diff.inserts);
                for (const auto& [from, to] : diff.moves) {
                    view->moveItem(from, to);
                }
            });
        } else {
            source = std::move(newSource);
        }
        if (animated) {
            // Paths in `updates` are positions in the new source, so this must follow the batch.
            // An item changed at 2 while another is inserted at 0 is listed at 3.
            view->reloadItems(diff.updates);
            return;
        }
        for (const auto& path : diff.updates) {
            // This is the view's own lookup of a cell on screen, not the data-source method of the
            // same name.
            if (auto shown = view->cellForItem(path)) {
                auto cell = std::dynamic_pointer_cast<Cell>(shown);
                if (!cell) {
                    sys::fatal("Wrong Cell type");
                }
                // `item` reads the new source, installed above. Unlike in `cellForItem`, an absent
                // item is assigned too, as none.
                cell->setModel(item(path));
            } else {
                view->reloadItems({path});
            }
        }
    }

protected:
    // Gives every visible supplementary view of `kind` that is a `View` the model.
    template <class View, class Model>
    void refreshSupplementary(const std::string& kind, const std::optional<Model>& oldModel,
                              const std::optional<Model>& newModel) {
        auto view = collectionView.lock();
        // Both models must exist and differ. A change from none to a model, or back, refreshes
        // nothing here.
        if (!view || !oldModel || !newModel || *oldModel == *newModel) {
            return;
        }
        for (const auto& path : view->indexPathsForVisibleSupplementaryElements(kind)) {
            // A view of another class is skipped, whereas a wrong cell class in `update` is fatal.
            if (auto typed = std::dynamic_pointer_cast<View>(view->supplementaryView(kind, path))) {
                typed->setModel(newModel);
            }
        }
    }

    // `header` picks the dequeue function. As with cells, configuration comes before the model,
    // but here the model is assigned even when it is none, so a reused view does not keep an
    // earlier one.
    template <class View, class Model, class Configure>
    std::shared_ptr<sys::ui::ReusableView>
    makeSupplementary(sys::ui::CollectionView& view, const sys::ui::IndexPath& path, bool header,
                      const Configure& configure, const std::optional<Model>& model) {
        std::shared_ptr<View> shown = header ? dequeueReusableHeader<View>(view, path)
                                             : dequeueReusableFooter<View>(view, path);
        if (configure) {
            configure(*shown);
        }
        shown->setModel(model);
        return shown;
    }
};

// `S` must also have an optional `headerModel` whose values can be compared. There is one per
// source, so the headers of different sections show the same model.
template <class S, class Cell, class HeaderCell>
class DataSourceWithHeader : public DataSource<S, Cell> {
public:
    using DataSource<S, Cell>::DataSource;
    // Optional; runs on each dequeue before the model is set, not on a refresh.
    std::function<void(HeaderCell&)> configureHeader;

    std::shared_ptr<sys::ui::ReusableView>
    supplementaryView(sys::ui::CollectionView& view, const std::string& kind,
                      const sys::ui::IndexPath& path) override {
        // Other kinds get a new, empty view instead of the base class's fatal error.
        if (kind != sys::ui::elementKindSectionHeader) {
            return sys::ui::make<sys::ui::ReusableView>();
        }
        return this->template makeSupplementary<HeaderCell>(view, path, true, configureHeader,
                                                            this->source ? this->source->headerModel
                                                                         : std::nullopt);
    }
    void update(std::shared_ptr<S> oldSource, std::shared_ptr<S> newSource,
                bool animated) override {
        // Copied first, because both pointers are moved into the base call and are null
        // afterwards. The refresh comes last, when the new source is in place.
        auto oldHeader = oldSource->headerModel;
        auto newHeader = newSource->headerModel;
        DataSource<S, Cell>::update(std::move(oldSource), std::move(newSource), animated);
        this->template refreshSupplementary<HeaderCell>(sys::ui::elementKindSectionHeader,
                                                        oldHeader, newHeader);
    }
};

// The footer counterpart of `DataSourceWithHeader`: `S` needs an optional `footerModel`, again
// shared by all sections.
template <class S, class Cell, class FooterCell>
class DataSourceWithFooter : public DataSource<S, Cell> {
public:
    using DataSource<S, Cell>::DataSource;
    std::function<void(FooterCell&)> configureFooter;

    std::shared_ptr<sys::ui::ReusableView>
    supplementaryView(sys::ui::CollectionView& view, const std::string& kind,
                      const sys::ui::IndexPath& path) override {
        // Kinds other than the footer, headers included, get an empty view.
        if (kind != sys::ui::elementKindSectionFooter) {
            return sys::ui::make<sys::ui::ReusableView>();
        }
        return this->template makeSupplementary<FooterCell>(view, path, false, configureFooter,
                                                            this->source ? this->source->footerModel
                                                                         : std::nullopt);
    }
    void update(std::shared_ptr<S> oldSource, std::shared_ptr<S> newSource,
                bool animated) override {
        // Must be read before the base call takes the pointers.
        auto oldFooter = oldSource->footerModel;
        auto newFooter = newSource->footerModel;
        DataSource<S, Cell>::update(std::move(oldSource), std::move(newSource), animated);
        this->template refreshSupplementary<FooterCell>(sys::ui::elementKindSectionFooter,
                                                        oldFooter, newFooter);
    }
};

// Combines the two classes above for a source with both `headerModel` and `footerModel`.
template <class S, class Cell, class HeaderCell, class FooterCell>
class DataSourceWithHeaderAndFooter : public DataSource<S, Cell> {
public:
    using DataSource<S, Cell>::DataSource;
    std::function<void(HeaderCell&)> configureHeader;
    std::function<void(FooterCell&)> configureFooter;

    std::shared_ptr<sys::ui::ReusableView>
    supplementaryView(sys::ui::CollectionView& view, const std::string& kind,
                      const sys::ui::IndexPath& path) override {
        if (kind == sys::ui::elementKindSectionHeader) {
            return this->template makeSupplementary<HeaderCell>(
                view, path, true, configureHeader,
                this->source ? this->source->headerModel : std::nullopt);
        }
        if (kind == sys::ui::elementKindSectionFooter) {
            return this->template makeSupplementary<FooterCell>(
                view, path, false, configureFooter,
                this->source ? this->source->footerModel : std::nullopt);
        }
        // Any kind that is neither header nor footer.
        return sys::ui::make<sys::ui::ReusableView>();
    }
    void update(std::shared_ptr<S> oldSource, std::shared_ptr<S> newSource,
                bool animated) override {
        // All four models are copied before the pointers are moved away. Header and footer are
        // then compared separately, so a change in one leaves the other's views alone.
        auto oldHeader = oldSource->headerModel;
        auto newHeader = newSource->headerModel;
        auto oldFooter = oldSource->footerModel;
        auto newFooter = newSource->footerModel;
        DataSource<S, Cell>::update(std::move(oldSource), std::move(newSource), animated);
        this->template refreshSupplementary<HeaderCell>(sys::ui::elementKindSectionHeader,
                                                        oldHeader, newHeader);
        this->template refreshSupplementary<FooterCell>(sys::ui::elementKindSectionFooter,
                                                        oldFooter, newFooter);
    }
};

} // namespace frittleelements
