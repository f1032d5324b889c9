#include "libs/staff_menu/Implementation/Screens/ViewStateStore.hpp"

#include <iterator>

namespace secretmenu {

void ViewStateStore::beginDrawing(const std::string& screen) {
    // Dropping a state may release the last hold on something that draws or sends: take the
    // entries out first.
    std::map<std::string, Entry> gone;
    auto& entries = screens_[screen];
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.reached) {
            it->second.reached = false;
            ++it;
        } else {
            gone.insert(entries.extract(it++));
        }
    }
}

void ViewStateStore::dropScreen(const std::string& screen) {
    const auto found = screens_.find(screen);
    if (found == screens_.end()) {
        return;
    }
    const auto gone = std::move(found->second);
    screens_.erase(found);
}

} // namespace secretmenu
