// The items of one menu or section: runs the item provider and publishes what it returned, with
// a loading flag; an observable object whose will-change signal is sent before either changes.
// Main thread only; starts loading as soon as it exists.
#pragma once

#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "system/ui/declarative/ObservableObject.hpp"

#include <memory>
#include <vector>

namespace secretmenu {

class ItemViewModel : public sys::ui::declarative::ObservableObject,
                      public std::enable_shared_from_this<ItemViewModel> {
public:
    // A new view model, already loading.
    static std::shared_ptr<ItemViewModel> make(SecretMenuItem::ItemsProvider itemsProvider);

    // The items of the last finished load; empty before the first one ends.
    const std::vector<SecretMenuItem>& items() const { return items_; }
    bool isLoading() const { return isLoading_; }

    // Starts a load. Asked while one runs, it loads once more when that one has stored its
    // result, so a refresh signal during a load is not lost. The load holds the view model
    // weakly: once it is released, the load ends without storing (or without calling the
    // provider, when it had not started).
    void load();

private:
    explicit ItemViewModel(SecretMenuItem::ItemsProvider itemsProvider)
        : itemsProvider_(std::move(itemsProvider)) {}

    static sys::Task<void> run(std::weak_ptr<ItemViewModel> weak);
    void store(std::vector<SecretMenuItem> items);

    SecretMenuItem::ItemsProvider itemsProvider_;
    std::vector<SecretMenuItem> items_;
    bool isLoading_ = false;
    bool loadAgain_ = false;
};

} // namespace secretmenu
