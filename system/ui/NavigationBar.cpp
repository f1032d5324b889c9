#include "system/ui/NavigationBar.hpp"

namespace sys::ui {

bool NavigationBar::showsLargeTitle() const {
    if (!prefersLargeTitles_) {
        return false;
    }
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        switch ((*it)->largeTitleDisplayMode()) {
        case LargeTitleDisplayMode::always:
            return true;
        case LargeTitleDisplayMode::never:
            return false;
        case LargeTitleDisplayMode::automatic:
            break;
        }
    }
    return true;
}

} // namespace sys::ui
