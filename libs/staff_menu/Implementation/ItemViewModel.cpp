/*
 * Loads a provider's items on the main loop, one load at a time. load raises the flag and starts
 * run, run awaits the provider, and store publishes the result and starts the load asked for
 * meanwhile.
 */
#include "libs/staff_menu/Implementation/ItemViewModel.hpp"

#include "system/runtime/MainLoop.hpp"

namespace secretmenu {

std::shared_ptr<ItemViewModel> ItemViewModel::make(SecretMenuItem::ItemsProvider itemsProvider) {
    std::shared_ptr<ItemViewModel> model(new ItemViewModel(std::move(itemsProvider)));
    model->load();
    return model;
}

void ItemViewModel::load() {
    if (isLoading_) {
        // Requests are not counted: three calls during one load cause one further load.
        loadAgain_ = true;
        return;
    }
    objectWillChange.send();
    isLoading_ = true;
    sys::spawn(sys::mainLoop(), run(weak_from_this()));
}

sys::Task<void> ItemViewModel::run(std::weak_ptr<ItemViewModel> weak) {
    // The provider is copied out so that no strong reference is held across the await.
    SecretMenuItem::ItemsProvider provider;
    if (const auto model = weak.lock()) {
        provider = model->itemsProvider_;
    } else {
        co_return;
    }
    std::vector<SecretMenuItem> items = co_await provider();
    co_await sys::resumeOn(sys::mainLoop());
    if (const auto model = weak.lock()) {
        model->store(std::move(items));
    }
}

void ItemViewModel::store(std::vector<SecretMenuItem> items) {
    objectWillChange.send();
    items_ = std::move(items);
    isLoading_ = false;
    if (loadAgain_) {
        loadAgain_ = false;
        load();
    }
}

} // namespace secretmenu
