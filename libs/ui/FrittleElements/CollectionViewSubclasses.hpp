// The kit's collection views with a section header, a section footer, or both: each builds the
// matching data source, registers its supplementary view classes and hands its configure
// closures to the data source.
#pragma once

#include "libs/ui/FrittleElements/CollectionView.hpp"

namespace frittleelements {

// The source type comes last here but first in the data source template, so the arguments change
// places in DataSourceType.
template <class Cell, class HeaderCell, class S>
class CollectionViewWithHeader : public CollectionView<Cell, S> {
public:
    using Base = CollectionView<Cell, S>;
    using Base::Base;
    using DataSourceType = DataSourceWithHeader<S, Cell, HeaderCell>;

    // The base step calls setupDataSource virtually, so the header-aware data source is already
    // installed, with the first source set, when the header class is registered.
    void didInit() override {
        Base::didInit();
        registerHeader<HeaderCell>(*this);
    }

    const std::function<void(HeaderCell&)>& configureHeader() const { return configureHeader_; }
    void setConfigureHeader(std::function<void(HeaderCell&)> configure) {
        configureHeader_ = std::move(configure);
        // Overwrites the data source's closure, even with an empty one, whereas
        // setCustomDataSource only fills a gap.
        if (auto dataSource = dataSourceWithHeader()) {
            dataSource->configureHeader = configureHeader_;
        }
    }
    // Null when no data source is installed or when the installed one is of another type; callers
    // then skip the header closure.
    std::shared_ptr<DataSourceType> dataSourceWithHeader() const {
        return std::dynamic_pointer_cast<DataSourceType>(this->customDataSource());
    }

    void setCustomDataSource(std::shared_ptr<DataSource<S, Cell>> dataSource) override {
        // The base has to store the pointer first, because the lookup below reads it back from
        // there and the argument has been moved from.
        Base::setCustomDataSource(std::move(dataSource));
        auto typed = dataSourceWithHeader();
        if (typed && configureHeader_ && !typed->configureHeader) {
            typed->configureHeader = configureHeader_;
        }
    }
    void setupDataSource() override {
        setCustomDataSource(
            sys::ui::make<DataSourceType>(this->template sharedAs<sys::ui::CollectionView>()));
    }

private:
    // The view keeps its own copy, so a data source installed later can still receive it.
    std::function<void(HeaderCell&)> configureHeader_;
};

// Mirrors the header variant for section footers; a change to how closures are handed over usually
// belongs in both.
template <class Cell, class FooterCell, class S>
class CollectionViewWithFooter : public CollectionView<Cell, S> {
public:
    using Base = CollectionView<Cell, S>;
    using Base::Base;
    using DataSourceType = DataSourceWithFooter<S, Cell, FooterCell>;

    void didInit() override {
        Base::didInit();
        registerFooter<FooterCell>(*this);
    }

    const std::function<void(FooterCell&)>& configureFooter() const { return configureFooter_; }
    void setConfigureFooter(std::function<void(FooterCell&)> configure) {
        configureFooter_ = std::move(configure);
        // With a data source of another type the closure is only stored, and it waits for a
        // matching one to be installed.
        if (auto dataSource = dataSourceWithFooter()) {
            dataSource->configureFooter = configureFooter_;
        }
    }
    std::shared_ptr<DataSourceType> dataSourceWithFooter() const {
        return std::dynamic_pointer_cast<DataSourceType>(this->customDataSource());
    }

    void setCustomDataSource(std::shared_ptr<DataSource<S, Cell>> dataSource) override {
        Base::setCustomDataSource(std::move(dataSource));
        auto typed = dataSourceWithFooter();
        // A closure the data source brought along wins over the view's.
        if (typed && configureFooter_ && !typed->configureFooter) {
            typed->configureFooter = configureFooter_;
        }
    }
    // Overrides the base version, which would build a plain data source that the cast in
    // dataSourceWithFooter rejects.
    void setupDataSource() override {
        setCustomDataSource(
            sys::ui::make<DataSourceType>(this->template sharedAs<sys::ui::CollectionView>()));
    }

private:
    std::function<void(FooterCell&)> configureFooter_;
};

// Derives from the plain collection view rather than from the two variants above, so it repeats
// their logic for both closures.
template <class Cell, class HeaderCell, class FooterCell, class S>
class CollectionViewWithHeaderAndFooter : public CollectionView<Cell, S> {
public:
    using Base = CollectionView<Cell, S>;
    using Base::Base;
    using DataSourceType = DataSourceWithHeaderAndFooter<S, Cell, HeaderCell, FooterCell>;

    void didInit() override {
        // Runs first so that the base view is set up before either supplementary class is
        // registered.
        Base::didInit();
        registerHeader<HeaderCell>(*this);
        registerFooter<FooterCell>(*this);
    }

    const std::function<void(HeaderCell&)>& configureHeader() const { return configureHeader_; }
    void setConfigureHeader(std::function<void(HeaderCell&)> configure) {
        configureHeader_ = std::move(configure);
        if (auto dataSource = dataSourceWithHeaderAndFooter()) {
            dataSource->configureHeader = configureHeader_;
        }
    }
    const std::function<void(FooterCell&)>& configureFooter() const { return configureFooter_; }
    void setConfigureFooter(std::function<void(FooterCell&)> configure) {
        configureFooter_ = std::move(configure);
        if (auto dataSource = dataSourceWithHeaderAndFooter()) {
            dataSource->configureFooter = configureFooter_;
        }
    }
    std::shared_ptr<DataSourceType> dataSourceWithHeaderAndFooter() const {
        return std::dynamic_pointer_cast<DataSourceType>(this->customDataSource());
    }

    void setCustomDataSource(std::shared_ptr<DataSource<S, Cell>> dataSource) override {
        Base::setCustomDataSource(std::move(dataSource));
        // The closures are judged separately: a data source with its own header closure but no
        // footer closure keeps the first and takes the view's footer closure, if there is one.
        if (auto typed = dataSourceWithHeaderAndFooter()) {
            if (configureHeader_ && !typed->configureHeader) {
                typed->configureHeader = configureHeader_;
            }
            if (configureFooter_ && !typed->configureFooter) {
                typed->configureFooter = configureFooter_;
            }
        }
    }
    // The data source is built around this view, so each view needs one of its own.
    void setupDataSource() override {
        setCustomDataSource(
            sys::ui::make<DataSourceType>(this->template sharedAs<sys::ui::CollectionView>()));
    }

private:
    std::function<void(HeaderCell&)> configureHeader_;
    std::function<void(FooterCell&)> configureFooter_;
};

} // namespace frittleelements
