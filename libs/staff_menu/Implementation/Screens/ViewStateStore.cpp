#include "libs/staff_menu/Implementation/Screens/ViewStateStore.hpp"

#include <iterator>

namespace secretmenu {

void ViewStateStore::beginDrawing(const std::string& screen) {
    for (auto& [key, entry] : screens_[screen]) {
        entry.reached = false;
    }
}

void ViewStateStore::endDrawing(const std::string& screen) {
    // Dropping a state may release a task's last hold on something that draws: take the
    // entries out first.
    std::map<std::string, Entry> gone;
    auto& entries = screens_[screen];
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.reached) {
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
