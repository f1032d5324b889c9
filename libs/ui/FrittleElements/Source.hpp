// Sources: plain models that say how many sections and items there are, give the item at a
// position and, for the diffing ones, the difference to an older source of the same type.
#pragma once

#include "libs/ui/FrittleElements/HeckelDiff.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/ui/IndexPath.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace frittleelements {

// The difference between two sources as index paths: deletes in the old layout, inserts, moves
// (old to new) and updates in the new layout.
struct DiffWithIndexPath {
    std::vector<sys::ui::IndexPath> deletes;
    std::vector<sys::ui::IndexPath> inserts;
    std::vector<std::pair<sys::ui::IndexPath, sys::ui::IndexPath>> moves;
    std::vector<sys::ui::IndexPath> updates;
};

// One section holding all items.
template <Diffable Item>
class SimpleSource {
public:
    using SourceType = Item;

    explicit SimpleSource(std::vector<Item> items)
        : items(std::move(items)) {}
    virtual ~SimpleSource() = default;

    std::vector<Item> items;

    virtual long numberOfSections() const { return 1; }
    virtual long numberOfItems(long section) const {
        return section == 0 ? static_cast<long>(items.size()) : 0;
    }
    virtual std::optional<Item> item(long section, long row) const {
        if (section != 0 || row < 0 || row >= static_cast<long>(items.size())) {
            return std::nullopt;
        }
        return items[static_cast<std::size_t>(row)];
    }
    // Called on the newer source with the older one.
    virtual DiffWithIndexPath diff(const SimpleSource& older) const {
        const ListDiff changes = heckelDiff(older.items, items);
        auto at = [](std::size_t i) { return sys::ui::IndexPath{0, static_cast<long>(i)}; };
        DiffWithIndexPath result;
        for (auto i : changes.deletes) {
            result.deletes.push_back(at(i));
        }
        for (auto i : changes.inserts) {
            result.inserts.push_back(at(i));
        }
        for (auto [from, to] : changes.moves) {
            result.moves.emplace_back(at(from), at(to));
        }
        for (auto i : changes.updates) {
            result.updates.push_back(at(i));
        }
        return result;
    }
};

template <Diffable Item, class Header>
class SimpleSourceWithHeader : public SimpleSource<Item> {
public:
    using HeaderDataType = Header;
    SimpleSourceWithHeader(std::vector<Item> items, std::optional<Header> headerModel)
        : SimpleSource<Item>(std::move(items))
        , headerModel(std::move(headerModel)) {}
    std::optional<Header> headerModel;
};

template <Diffable Item, class Footer>
class SimpleSourceWithFooter : public SimpleSource<Item> {
public:
    using FooterDataType = Footer;
    SimpleSourceWithFooter(std::vector<Item> items, std::optional<Footer> footerModel)
        : SimpleSource<Item>(std::move(items))
        , footerModel(std::move(footerModel)) {}
    std::optional<Footer> footerModel;
};

template <Diffable Item, class Header, class Footer>
class SimpleSourceWithHeaderAndFooter : public SimpleSource<Item> {
public:
    using HeaderDataType = Header;
    using FooterDataType = Footer;
    SimpleSourceWithHeaderAndFooter(std::vector<Item> items, std::optional<Header> headerModel,
                                    std::optional<Footer> footerModel)
        : SimpleSource<Item>(std::move(items))
        , headerModel(std::move(headerModel))
        , footerModel(std::move(footerModel)) {}
    std::optional<Header> headerModel;
    std::optional<Footer> footerModel;
};

// Sections of items; it does not diff, so it serves views that reload without diffs.
template <class Item>
class SourceWithSections {
public:
    using SourceType = Item;

    explicit SourceWithSections(std::vector<std::vector<Item>> items)
        : items(std::move(items)) {}
    virtual ~SourceWithSections() = default;

    std::vector<std::vector<Item>> items;

    long numberOfSections() const { return static_cast<long>(items.size()); }
    long numberOfItems(long section) const {
        return section >= 0 && section < numberOfSections()
                   ? static_cast<long>(items[static_cast<std::size_t>(section)].size())
                   : 0;
    }
    std::optional<Item> item(long section, long row) const {
        if (row < 0 || row >= numberOfItems(section)) {
            return std::nullopt;
        }
        return items[static_cast<std::size_t>(section)][static_cast<std::size_t>(row)];
    }
    DiffWithIndexPath diff(const SourceWithSections&) const {
        sys::fatal("Diff not implemented for `SourceWithSections`");
    }
};

} // namespace frittleelements
